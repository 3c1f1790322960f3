// SPDX-License-Identifier: MIT
#include "plataforma/linux/atualizacoes/atualizador_atalaia.hpp"

#include <algorithm>

#include "plataforma/diario.hpp"
#include "plataforma/linux/aplicativos/lancamento.hpp"

namespace plataforma {

namespace {

// The updater's own log, apart from the application's.
const Diario& diario() {
    static const Diario d("com.sorvane.atalaia", "atalaia");
    return d;
}

// The framework's own texts, in the application's language.
struct Textos {
    bool pt;

    std::string tituloDaNova(const std::string& app) const {
        return pt ? "Há uma versão nova do " + app : "A new version of " + app + " is available";
    }
    std::string explicacaoDaNova(const std::string& app, const std::string& nova, const std::string& atual) const {
        return pt ? app + " " + nova + " já está disponível; você tem a " + atual +
                        ". Baixe a versão nova pela página de download."
                  : app + " " + nova + " is available; you have " + atual + ". Get it from the download page.";
    }
    std::string abrirPagina() const { return pt ? "Abrir página de download" : "Open Download Page"; }
    std::string pular() const { return pt ? "Pular esta versão" : "Skip This Version"; }
    std::string depois() const { return pt ? "Lembrar depois" : "Remind Me Later"; }
    std::string tituloEmDia() const { return pt ? "Você já tem a versão mais recente" : "You're up to date"; }
    std::string explicacaoEmDia(const std::string& app, const std::string& atual) const {
        return pt ? app + " " + atual + " é a versão mais nova disponível."
                  : app + " " + atual + " is the newest version available.";
    }
    std::string tituloDaFalha() const {
        return pt ? "Não deu para procurar atualizações" : "Couldn't check for updates";
    }
    std::string explicacaoDaFalha() const {
        return pt ? "Confira a conexão e tente de novo mais tarde." : "Check your connection and try again later.";
    }
};

// Gives for example "1.2 (34)". The skipped release is both stored and compared in this form, so
// changing it would make skips already stored stop matching.
std::string chaveDoLancamento(const Lancamento::Dados& l) { return l.versao + " (" + l.build + ")"; }

// The release as the user reads it: its version, with the build only where the version alone
// would not tell it from the running one.
std::string nomeDaVersao(const std::string& versao, const std::string& build, const std::string& outra) {
    // With 2.0 running, build 51 of 2.0 reads "2.0 (51)" and 2.1 reads just "2.1". Versions that
    // cannot be compared are shown without the build.
    const auto c = Lancamento::comparar(versao, outra);
    return c && *c == 0 ? versao + " (" + build + ")" : versao;
}

}  // namespace

AtualizadorAtalaia::AtualizadorAtalaia(Configuracao configuracao, Portas portas, bool iniciarAgora,
                                       DelegadoDoAtualizador& delegado, DelegadoDaInterfaceDoAtualizador& janelas,
                                       QObject* pai)
    : QObject(pai), cfg_(std::move(configuracao)), portas_(std::move(portas)), delegado_(delegado), janelas_(janelas) {
    relogio_.setSingleShot(true);
    // Checks from the timer are not manual, so they speak up only about a newer release.
    connect(&relogio_, &QTimer::timeout, this, [this] { verificar(false); });
    if (iniciarAgora) iniciar();
}

// Counts from the last check, or else from the first start. With an interval of 86400 s, a check
// 3600 s ago schedules the next in 82800 s; one two days ago gives a negative wait, raised to 0,
// and the check runs as soon as the event loop does.
void AtualizadorAtalaia::iniciar() {
    if (iniciado_) return;
    iniciado_ = true;
    const double agora = portas_.relogio->agora();
    // A missing value and one that is not a date are treated alike: no date.
    auto data = [this](const char* chave) -> std::optional<double> {
        const auto v = portas_.defaults.objeto(chave);
        const auto* d = v ? v->como<lumora::Data>() : nullptr;
        return d ? std::optional<double>(d->segundos) : std::nullopt;
    };
    auto desde = data(chaveDaUltimaVerificacao);
    if (!desde) desde = data(chaveDoPrimeiroInicio);
    if (!desde) {
        // Written only when neither date is there, so restarting before the first check does not
        // push that check further away.
        portas_.defaults.gravar(chaveDoPrimeiroInicio, lumora::Valor(lumora::Data{agora}));
        desde = agora;
    }
    // A date "in the future" means the clock was set back: check now.
    agendar(*desde <= agora ? std::max(0.0, *desde + cfg_.intervalo - agora) : 0.0);
}

std::optional<double> AtualizadorAtalaia::proximaVerificacao() const { return agendado_; }

void AtualizadorAtalaia::agendar(double segundos) {
    agendado_ = segundos;
    // Rounded up to the millisecond by hand: the only call into libm at start-up would map a
    // page of it for good.
    const double ms = std::max(0.0, std::min(segundos, cfg_.intervalo)) * 1000;
    // The milliseconds must fit an int, which allows intervals up to about 24 days; one day is 86
    // 400 000. A fraction goes up, so 1500.2 becomes 1501 and the timer does not fire early.
    const int inteiros = static_cast<int>(ms);
    relogio_.start(inteiros < ms ? inteiros + 1 : inteiros);
}

void AtualizadorAtalaia::procurarAtualizacoes() { verificar(true); }

// One check runs at a time. A request made meanwhile is dropped, not queued, and the running check
// keeps its own manual flag; podeProcurar() tells callers beforehand.
void AtualizadorAtalaia::verificar(bool manual) {
    if (emAndamento_) return;
    emAndamento_ = true;
    // The schedule rests while a check runs. Only concluir() clears emAndamento_ and starts the
    // timer again, so every path from here has to reach it, failures included.
    relogio_.stop();
    agendado_.reset();
    // An address from the delegate wins over the configured one, even when it is empty, which then
    // ends as a missing feed.
    const std::string feed = delegado_.enderecoDoFeed().value_or(cfg_.feed);
    if (feed.empty()) {
        // Asynchronous like a real answer, so a caller is never re-entered.
        QTimer::singleShot(0, this, [this, manual] {
            concluir(manual, RespostaDaBusca{false, 0, {}, "the bundle names no release feed"});
        });
        return;
    }
    // The fetcher is shared and may outlive this object; the guarded pointer turns an answer that
    // comes too late into nothing.
    QPointer<AtualizadorAtalaia> eu(this);
    portas_.busca->buscar(feed, [eu, manual](const RespostaDaBusca& r) {
        if (eu) eu->concluir(manual, r);
    });
}

// Every failure is logged, but only a user who asked for the check gets a window about it.
void AtualizadorAtalaia::falhou(bool manual, const std::string& porque) {
    diario().erro("feed: %{public}s", porque);
    if (!manual) return;
    const Textos t{cfg_.portugues};
    alertar(Alerta{t.tituloDaFalha(), t.explicacaoDaFalha(), {}});
}

void AtualizadorAtalaia::alertar(const Alerta& alerta) {
    janelas_.vaiMostrarAlerta();
    portas_.alertas->mostrar(alerta);
}

// The common end of every check. The bookkeeping comes first, so each early return below leaves
// the next check scheduled and the updater free for another request.
void AtualizadorAtalaia::concluir(bool manual, const RespostaDaBusca& resposta) {
    emAndamento_ = false;
    // Failed checks are dated too: after a failure the schedule waits a whole interval instead of
    // retrying at once, and a restart keeps to that.
    portas_.defaults.gravar(chaveDaUltimaVerificacao, lumora::Valor(lumora::Data{portas_.relogio->agora()}));
    agendar(cfg_.intervalo);

    if (!resposta.ok) return falhou(manual, resposta.erro);
    std::string erro;
    const auto lancamento = Lancamento::ler(resposta.corpo, cfg_.portugues ? "pt" : "en", erro);
    if (!lancamento) return falhou(manual, erro);

    const Textos t{cfg_.portugues};
    if (!Lancamento::maisNovo(*lancamento, cfg_.versao, cfg_.build)) {
        if (manual) {
            alertar(Alerta{t.tituloEmDia(), t.explicacaoEmDia(cfg_.nomeDoApp, cfg_.versao), {}});
        }
        return;
    }
    const std::string chave = chaveDoLancamento(*lancamento);
    // A skip holds for that exact version and build, so a later release is offered again. A manual
    // check shows even a skipped one.
    if (!manual && portas_.defaults.texto(chaveDaVersaoPulada) == chave) return;

    const bool mostra = manual || janelas_.deveMostrarAtualizacaoAgendada();
    // The delegate hears of the release either way; with false, showing it is left to the
    // application, and no window opens here.
    janelas_.vaiMostrarAtualizacao(mostra);
    if (!mostra) return;
    // An application that does not bring itself forward for scheduled updates gets brought
    // forward here, or the window could open unseen behind others.
    if (!manual && !janelas_.suportaLembretesDiscretos()) portas_.aplicativo->ativar();

    std::string informativo = t.explicacaoDaNova(
        cfg_.nomeDoApp, nomeDaVersao(lancamento->versao, lancamento->build, cfg_.versao), cfg_.versao);
    if (!lancamento->notas.empty()) informativo += "\n\n" + lancamento->notas;
    // The answer is the button's position in this list, so the order must match the tests below.
    // "Remind Me Later" and any other answer store nothing, and the next scheduled check offers
    // the release again.
    const int escolha =
        portas_.alertas->mostrar(Alerta{t.tituloDaNova(cfg_.nomeDoApp), informativo, {t.abrirPagina(), t.pular(), t.depois()}});
    if (escolha == 0) {
        // Without a way to open pages, or when opening fails, the address at least ends up in the
        // log.
        if (!portas_.abrirPagina || !portas_.abrirPagina(lancamento->pagina)) {
            diario().erro("abrir a página: %{public}s", lancamento->pagina);
        }
    } else if (escolha == 1) {
        // There is one slot for skips: skipping a release forgets the one skipped before.
        portas_.defaults.gravar(chaveDaVersaoPulada, lumora::Valor(chave));
    }
}

}  // namespace plataforma
