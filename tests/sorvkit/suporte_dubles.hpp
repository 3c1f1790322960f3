// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Doubles of the system services the support operations use, and a context made of them.

#include <QTemporaryDir>
#include <map>

#include "plataforma/linux/suporte/leitor_de_pastas_linux.hpp"
#include "sorvkit/suporte.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/relogio_de_teste.hpp"

// Replaces the services behind the support operations with structs whose answers a test sets
// beforehand and whose calls it reads afterwards from public vectors. ContextoDeTeste owns one of
// each and binds them by reference into a Contexto, so a double changed after construction affects
// the next operation. Folder reading is the exception: it goes through the Linux reader on real
// files. Records are not reset between calls, so they build up until a test clears them or makes a
// new context.
struct SistemaDeTeste : plataforma::InformacoesDoSistema {
    std::map<std::string, std::string, std::less<>> valores{{"hw.model", "ThinkPad X1 Carbon"}, {"hw.machine", "x86_64"}};
    // Zero stands for a key that exists and answers 0, nullopt for a key that has no value.
    // sysctlInteiro passes either through unchanged.
    std::optional<std::int32_t> traduzido = 0;
    plataforma::SistemaOperacional so{"Debian GNU/Linux", "12.0.0"};
    std::string processo = "nembra-bin";
    std::vector<std::string> ambiente{"HOME", "PATH"};

    std::optional<std::string> sysctl(std::string_view nome) const override {
        const auto it = valores.find(nome);
        if (it == valores.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::int32_t> sysctlInteiro(std::string_view nome) const override {
        return nome == "sysctl.proc_translated" ? traduzido : std::nullopt;
    }
    plataforma::SistemaOperacional sistemaOperacional() const override { return so; }
    std::string nomeDoProcesso() const override { return processo; }
    std::vector<std::string> nomesDoAmbiente() const override { return ambiente; }
};

struct UrlsDeTeste : plataforma::Urls {
    std::map<std::string, std::string> aplicativos;  // scheme → identifier
    std::vector<std::string> abertos;

    bool abrir(const std::string& url) override {
        abertos.push_back(url);
        return true;
    }
    std::optional<std::string> aplicativoPara(const std::string& url) override {
        // The key is the text before the first colon, so "mailto:x" looks up "mailto"; without a
        // colon, find gives npos and the whole text is the key.
        const auto it = aplicativos.find(url.substr(0, url.find(':')));
        if (it == aplicativos.end()) return std::nullopt;
        return it->second;
    }
};

struct EmailDeTeste : plataforma::ServicoDeEmail {
    struct Mensagem {
        std::vector<std::string> destinatarios;
        std::string assunto, corpo;
        std::filesystem::path anexo;
    };
    // Changes what disponivel answers; compor records a message either way.
    bool oferecido = true;
    std::vector<Mensagem> compostas;

    bool disponivel() const override { return oferecido; }
    bool compor(const std::vector<std::string>& d, const std::string& a, const std::string& c,
                const std::filesystem::path& f) override {
        // The braces follow the field order of Mensagem, so swapping its two strings would mix up
        // subject and body without a compile error.
        compostas.push_back({d, a, c, f});
        return true;
    }
};

struct GerenciadorDeTeste : plataforma::GerenciadorDeArquivos {
    std::vector<std::filesystem::path> revelados;
    void revelar(const std::filesystem::path& arquivo) override { revelados.push_back(arquivo); }
};

// Answers each alert with the next scripted button; -1 (closed) when the script has run out.
struct AlertasRoteirizados : plataforma::Alertas {
    std::vector<int> respostas;
    std::vector<plataforma::Alerta> mostrados;

    int mostrar(const plataforma::Alerta& a) override {
        // Recorded before the script is consulted, so an alert that ends as closed still counts as
        // shown.
        mostrados.push_back(a);
        if (respostas.empty()) return -1;
        const int r = respostas.front();
        respostas.erase(respostas.begin());
        return r;
    }
};

struct TransferenciaDeTeste : plataforma::AreaDeTransferencia {
    std::vector<std::string> copiados;
    void copiarTexto(const std::string& t) override { copiados.push_back(t); }
};

// A bundle "Nembra.app" with its information, on doubles of every service.
struct ContextoDeTeste {
    // The doubles come before contexto because members are initialised in declaration order and
    // contexto refers to them. A copy of this struct would still refer to the original's doubles.
    SistemaDeTeste sistema;
    UrlsDeTeste urls;
    EmailDeTeste email;
    GerenciadorDeTeste gerenciador;
    AlertasRoteirizados alertas;
    TransferenciaDeTeste transferencia;
    plataforma::LeitorDePastasLinux pastas;
    RelogioDeTeste relogio{1'700'000'000};

    sorvkit::Suporte::Contexto contexto{
        .informacoes = {{"CFBundleDisplayName", "Nembra"},
                        {"CFBundleName", "Nembra"},
                        {"CFBundleShortVersionString", "1.0.0"},
                        {"CFBundleVersion", "7"}},
        .localizacoes = {"pt-BR"},
        .caminhoDoPacote = "/opt/Nembra.app",
        .executavel = std::filesystem::path("/opt/Nembra.app/Contents/MacOS/Nembra"),
        .pastaDeRelatorios = {},
        .sistema = sistema,
        .urls = urls,
        .email = email,
        .gerenciador = gerenciador,
        .alertas = alertas,
        .transferencia = transferencia,
        .pastas = pastas,
        .relogio = relogio,
    };
};
