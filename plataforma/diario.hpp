// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

enum class NivelDoDiario { padrao, erro };

struct RegistroDoDiario {
    std::string subsistema;
    std::string categoria;
    NivelDoDiario nivel;
    std::string mensagem;

    bool operator==(const RegistroDoDiario&) const = default;
};

// Where log lines end up.
class SaidaDoDiario {
public:
    virtual ~SaidaDoDiario() = default;
    virtual void escrever(const RegistroDoDiario& registro) = 0;
};

// One line per entry on stderr: where lines go until the program installs the system's log (the
// program's entry does, first thing), and in tests that capture nothing.
class SaidaDeErro : public SaidaDoDiario {
public:
    void escrever(const RegistroDoDiario& registro) override;
};

// The process's sink: `SaidaDeErro` unless another was installed (the program installs the
// system's log; tests a capturing sink). Both are safe to call from any thread.
std::shared_ptr<SaidaDoDiario> saidaDoDiario();
void trocarSaidaDoDiario(std::shared_ptr<SaidaDoDiario> saida);

// Fills a log format: "%{public}s" and "%s" take a text, "%d" and "%{public}d" a number,
// "%%" is a percent sign. Every argument is public.
std::string formatarLinha(std::string_view formato, const std::vector<std::string>& argumentos);

// A logger with a fixed subsystem and category, at the two levels the program uses.
class Diario {
public:
    Diario(std::string subsistema, std::string categoria)
        : subsistema_(std::move(subsistema)), categoria_(std::move(categoria)) {}

    template <typename... Args>
    void padrao(std::string_view formato, const Args&... args) const {
        escrever(NivelDoDiario::padrao, formatarLinha(formato, {argumento(args)...}));
    }
    template <typename... Args>
    void erro(std::string_view formato, const Args&... args) const {
        escrever(NivelDoDiario::erro, formatarLinha(formato, {argumento(args)...}));
    }

    const std::string& subsistema() const { return subsistema_; }
    const std::string& categoria() const { return categoria_; }

private:
    static std::string argumento(std::string_view texto) { return std::string(texto); }
    static std::string argumento(const char* texto) { return texto; }
    static std::string argumento(const std::string& texto) { return texto; }
    static std::string argumento(std::int32_t n) { return std::to_string(n); }

    void escrever(NivelDoDiario nivel, std::string mensagem) const;

    std::string subsistema_;
    std::string categoria_;
};

}  // namespace plataforma
