// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <filesystem>
#include <memory>

#include "core/localizacao.hpp"

class QTranslator;

namespace plataforma {

// A string table compiled by lrelease, one context "Localizable", the Portuguese text as the
// source text; whole numbers as `local` writes them.
class TextosQt : public lumora::Localizacao {
public:
    // No table: every key shows as it is.
    explicit TextosQt(QLocale local);
    // The table in `qm`; a file that cannot be loaded leaves no table.
    TextosQt(const std::filesystem::path& qm, QLocale local);
    ~TextosQt() override;

    bool temTabela() const { return tradutor_ != nullptr; }
    const QLocale& local() const { return local_; }

    std::string texto(std::string_view chave) const override;
    std::string inteiro(long long n) const override;

private:
    std::unique_ptr<QTranslator> tradutor_;
    QLocale local_;
};

}  // namespace plataforma
