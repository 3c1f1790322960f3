// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace lumora {

// The lines of a text without their '\n', walked in place: a last line without one counts, an
// empty text has none. Plain string work, with nothing allocated, so reading a small file never
// builds a stream and its locale, and a scan of every process pays nothing per line.
//     for (std::string_view linha : lumora::Linhas(texto)) ...
class Linhas {
public:
    explicit Linhas(std::string_view texto) : texto_(texto) {}

    class Iterador {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;

        Iterador() = default;
        explicit Iterador(std::string_view resto) : resto_(resto) { separar(); }

        std::string_view operator*() const { return linha_; }
        Iterador& operator++() {
            separar();
            return *this;
        }
        Iterador operator++(int) {
            Iterador antes = *this;
            separar();
            return antes;
        }
        bool operator==(std::default_sentinel_t) const { return fim_; }

    private:
        void separar() {
            if (resto_.empty()) {
                fim_ = true;
                return;
            }
            const auto quebra = resto_.find('\n');
            linha_ = resto_.substr(0, quebra);
            resto_.remove_prefix(quebra == std::string_view::npos ? resto_.size() : quebra + 1);
        }

        std::string_view resto_;
        std::string_view linha_;
        bool fim_ = false;
    };

    Iterador begin() const { return Iterador(texto_); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::string_view texto_;
};

}  // namespace lumora
