// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/defaults.hpp"
#include "plataforma/alertas.hpp"
#include "plataforma/atualizador.hpp"
#include "plataforma/busca.hpp"
#include "plataforma/este_aplicativo.hpp"
#include "plataforma/relogio.hpp"

namespace plataforma {

// Atalaia, our small updater for Linux builds. It reads a release feed (see lancamento.hpp)
// once a day and whenever asked, compares the release with the running version and, when it is
// newer, shows its own window with a button that opens the release's download page in the
// browser. It never downloads, installs or runs anything itself.
//
// The first check on the schedule comes one interval after the very first start, never at it,
// so a new install does not reach out to the network before it has been used. The values it
// keeps in the application's defaults: "atalaia.primeiroInicio" and "atalaia.ultimaVerificacao"
// (dates) and "atalaia.versaoPulada" (the release the user chose to skip, "version (build)").
class AtualizadorAtalaia : public QObject, public Atualizador {
    Q_OBJECT
public:
    struct Configuracao {
        std::string nomeDoApp;
        std::string versao;  // CFBundleShortVersionString
        std::string build;   // CFBundleVersion
        std::string feed;    // the bundle's feed address
        bool portugues = false;
        double intervalo = 24 * 60 * 60;  // seconds between scheduled checks
    };
    struct Portas {
        std::shared_ptr<Busca> busca;
        std::shared_ptr<Alertas> alertas;
        std::shared_ptr<const Relogio> relogio;
        lumora::Defaults& defaults;  // must outlive the updater
        std::shared_ptr<EsteAplicativo> aplicativo;
        std::function<bool(const std::string& endereco)> abrirPagina;
    };

    // The delegates must outlive the updater.
    AtualizadorAtalaia(Configuracao configuracao, Portas portas, bool iniciarAgora, DelegadoDoAtualizador& delegado,
                       DelegadoDaInterfaceDoAtualizador& janelas, QObject* pai = nullptr);

    // Starts the schedule; later calls do nothing.
    void iniciar();
    void procurarAtualizacoes() override;
    bool podeProcurar() const override { return !emAndamento_; }

    // Seconds from the last scheduling to the next scheduled check; none while nothing is
    // scheduled (before the start, or while a check runs).
    std::optional<double> proximaVerificacao() const;

    static constexpr const char* chaveDoPrimeiroInicio = "atalaia.primeiroInicio";
    static constexpr const char* chaveDaUltimaVerificacao = "atalaia.ultimaVerificacao";
    static constexpr const char* chaveDaVersaoPulada = "atalaia.versaoPulada";

private:
    void agendar(double segundos);
    void verificar(bool manual);
    void concluir(bool manual, const RespostaDaBusca& resposta);
    void falhou(bool manual, const std::string& porque);
    void alertar(const Alerta& alerta);

    Configuracao cfg_;
    Portas portas_;
    DelegadoDoAtualizador& delegado_;
    DelegadoDaInterfaceDoAtualizador& janelas_;
    QTimer relogio_;
    std::optional<double> agendado_;
    bool iniciado_ = false;
    bool emAndamento_ = false;
};

}  // namespace plataforma
