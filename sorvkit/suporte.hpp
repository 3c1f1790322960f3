// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/defaults.hpp"
#include "core/valor.hpp"
#include "plataforma/alertas.hpp"
#include "plataforma/area_de_transferencia.hpp"
#include "plataforma/gerenciador_de_arquivos.hpp"
#include "plataforma/informacoes_do_sistema.hpp"
#include "plataforma/leitor_de_pastas.hpp"
#include "plataforma/relogio.hpp"
#include "plataforma/servico_de_email.hpp"
#include "plataforma/urls.hpp"
#include "sorvkit/enderecos_de_suporte.hpp"
#include "sorvkit/textos.hpp"

class QAction;

// The report mail to the maker's support, and the start-up offer to send the previous run's
// crash report. The user always sees the mail and sends it; nothing goes out in the background.
namespace sorvkit::Suporte {

enum class Leitor {
    mail,       // the system's own mail application, which attaches files
    outroApp,   // another mail application: a mailto address
    navegador,  // mail in a web browser, or no mail application at all
};

inline constexpr std::string_view endereco = EnderecosDeSuporte::email;
inline constexpr std::string_view chaveVistoAte = "sorvkit.relatorioDeErroVistoAte";
// The file names of the reports the last check that found any went through. The store keeps
// dates in whole seconds, and a report may be dated in the future: by its date alone, such a
// report would look new again at the next start.
inline constexpr std::string_view chaveRelatoriosVistos = "sorvkit.relatoriosDeErroVistos";

// What the support operations read of the main bundle, and the system services they use.
struct Contexto {
    lumora::Valor::Dicionario informacoes;   // the bundle's information dictionary
    std::vector<std::string> localizacoes;   // its preferred localisations
    std::string caminhoDoPacote;
    std::optional<std::filesystem::path> executavel;
    std::filesystem::path pastaDeRelatorios;

    const plataforma::InformacoesDoSistema& sistema;
    plataforma::Urls& urls;
    plataforma::ServicoDeEmail& email;
    plataforma::GerenciadorDeArquivos& gerenciador;
    plataforma::Alertas& alertas;
    plataforma::AreaDeTransferencia& transferencia;
    const plataforma::LeitorDePastas& pastas;
    const plataforma::Relogio& relogio;
};

// The main bundle with the system services the program handed in, made on first use (on the
// main thread).
Contexto& principal();

// The pure decision over the identifiers of the mail handler and of the default browser.
Leitor leitor(const std::optional<std::string>& email, const std::optional<std::string>& navegador);
Leitor leitorDeEmail(Contexto& contexto = principal());

// Prepares the report mail, with the crash report file when one is given. Main thread only;
// the browser route's alert is modal.
void relatar(const std::optional<std::filesystem::path>& anexo, Contexto& contexto = principal());
void escolherNoNavegador(const std::string& assunto, const std::string& corpo,
                         const std::optional<std::filesystem::path>& anexo, const Textos& textos,
                         Contexto& contexto = principal());

// "mailto:<endereco>?subject=…&body=…" and the web-mail compose page, every reserved character
// of the values percent-encoded ("+" as "%2B", so that it is not read as a space).
std::string enderecoMailto(std::string_view assunto, std::string_view corpo);
std::string enderecoDoWebmail(std::string_view assunto, std::string_view corpo);

// At start-up: offers the newest crash report written since the last check, through an alert
// posted to the main queue (the context must outlive it). The first check ever only notes the time.
void verificarQuedaAnterior(lumora::Defaults& defaults, Contexto& contexto = principal());
// This executable's crash reports in the folder modified after the date, oldest first: regular
// files only, links not followed. A modification time later than `agora` counts as `agora`.
std::vector<std::filesystem::path> relatoriosDeErro(const std::filesystem::path& em, std::string_view executavel,
                                                    lumora::Data depoisDe, const plataforma::LeitorDePastas& pastas,
                                                    double agora = std::numeric_limits<double>::infinity());
// Whether the file's first line is an application crash report header ("bug_type" "309").
bool eErro(const std::filesystem::path& arquivo, const plataforma::LeitorDePastas& pastas);

// The target of the "report a problem" item: reports without a file.
class Alvo : public QObject {
    Q_OBJECT
public:
    explicit Alvo(Contexto& contexto) : contexto_(contexto) {}
    static Alvo& compartilhado();

public slots:
    void relatar();

private:
    Contexto& contexto_;
};

// "Relatar um problema…" / "Report a Problem…", no shortcut, triggering `Alvo::relatar` of the
// shared target. The caller owns the action (or gives it a parent). The settings window makes a
// button of it with the same title that triggers it.
QAction* itemDeMenu(QObject* pai = nullptr);
QAction* itemDeMenu(const Textos& textos, Alvo& alvo, QObject* pai = nullptr);

}  // namespace sorvkit::Suporte
