// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/aplicativos/apps_em_execucao_linux.hpp"

#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_set>

#include "core/texto_utf8.hpp"
#include "plataforma/linux/aplicativos/processos.hpp"
#include "plataforma/linux/aplicativos/unidade_de_app.hpp"
#include "plataforma/linux/aplicativos/vigia_de_unidades.hpp"

namespace plataforma {

namespace fs = std::filesystem;

// The observers and their timer; observations hold this weakly, so one that outlives the
// adapter ends quietly.
struct AppsEmExecucaoLinux::Observadores {
    struct Um {
        std::function<void(const std::vector<AppAberto>&)> callback;
        std::vector<AppAberto> visto;
    };
    std::map<std::uint64_t, Um> lista;
    std::uint64_t proximo = 0;
    std::unique_ptr<QTimer> timer;
    // The manager's app starts, while anything is observed. Deleted later: it may be the one
    // whose report ends the last observation.
    struct ApagarDepois {
        void operator()(VigiaDeUnidades* v) const {
            v->desligar();
            v->deleteLater();
        }
    };
    std::unique_ptr<VigiaDeUnidades, ApagarDepois> unidades;
};

namespace {

class VigiaDosApps : public Observacao {
public:
    explicit VigiaDosApps(std::function<void()> fim) : fim_(std::move(fim)) {}
    ~VigiaDosApps() override { fim_(); }

private:
    std::function<void()> fim_;
};

const char* variavel(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor && *valor ? valor : nullptr;
}

}  // namespace

AppsEmExecucaoLinux::AppsEmExecucaoLinux(OpcoesDoEspaco opcoes)
    : proc_(std::move(opcoes.proc)),
      dados_(opcoes.dados ? std::move(*opcoes.dados) : pastasDeDadosXdg()),
      uid_(opcoes.uid.value_or(static_cast<std::uint32_t>(::getuid()))),
      idioma_(opcoes.idioma ? std::move(*opcoes.idioma) : idiomaDoAmbiente()),
      intervalo_(opcoes.intervalo),
      gerente_(std::move(opcoes.gerente)),
      observadores_(std::make_shared<Observadores>()) {}

AppsEmExecucaoLinux::~AppsEmExecucaoLinux() = default;

std::vector<fs::path> AppsEmExecucaoLinux::pastasDeDadosXdg() {
    std::vector<fs::path> pastas;
    // Relative paths are invalid in these variables and skipped.
    if (const char* casa = variavel("XDG_DATA_HOME"); casa && casa[0] == '/') {
        pastas.emplace_back(casa);
    } else if (const char* home = variavel("HOME")) {
        pastas.emplace_back(fs::path(home) / ".local" / "share");
    }
    const std::string_view lista = variavel("XDG_DATA_DIRS") ? variavel("XDG_DATA_DIRS") : "/usr/local/share:/usr/share";
    std::size_t inicio = 0;
    while (inicio <= lista.size()) {
        const auto fim = std::min(lista.find(':', inicio), lista.size());
        if (fim > inicio && lista[inicio] == '/') pastas.emplace_back(std::string(lista.substr(inicio, fim - inicio)));
        inicio = fim + 1;
    }
    return pastas;
}

std::string AppsEmExecucaoLinux::idiomaDoAmbiente() {
    for (const char* nome : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* valor = variavel(nome)) {
            const std::string_view v(valor);
            if (v == "C" || v == "POSIX" || v.starts_with("C.")) return {};
            return std::string(v);
        }
    }
    return {};
}

AppAberto AppsEmExecucaoLinux::descrever(std::string id, const EntradaDesktop* entrada, std::int64_t pid) const {
    AppAberto app;
    // A unit's name may carry any bytes (its \xNN escapes): only valid text leaves here.
    app.identificador = lumora::utf8Reparado(id);
    app.pid = pid;
    if (entrada) {
        app.nome = entrada->nome;
        app.icone = entrada->icone;
        app.regular = entrada->visivel();
    }
    return app;
}

std::optional<AppAberto> AppsEmExecucaoLinux::identificar(const PastaDeProcessos& proc, std::int64_t pid) const {
    if (proc.dono(pid) != uid_) return std::nullopt;

    if (const auto cgroup = proc.cgroup(pid)) {
        if (const auto unidade = UnidadeDeApp::daCgroup(*cgroup)) {
            const auto lidos = UnidadeDeApp::candidatos(*unidade);
            if (!lidos.empty()) {
                for (const auto& id : lidos) {
                    if (const auto* e = catalogo_->porId(id)) return descrever(id, e, pid);
                }
                // An app without a desktop entry still has its identity.
                return descrever(lidos.front(), nullptr, pid);
            }
        }
    }

    const auto exe = proc.executavel(pid);
    if (exe) {
        if (const auto* e = catalogo_->porPrograma(*exe)) return descrever(e->id, e, pid);
    }
    if (const auto argv0 = proc.argv0(pid); argv0 && argv0 != exe) {
        if (const auto* e = catalogo_->porPrograma(*argv0)) return descrever(e->id, e, pid);
    }
    return std::nullopt;
}

std::vector<AppAberto> AppsEmExecucaoLinux::appsAbertos() const {
    if (!catalogo_ || catalogo_->desatualizado()) {
        // What a process is may depend on entries that came or went.
        catalogo_ = CatalogoDesktop::carregar(dados_, idioma_);
        lembrancas_.clear();
    }
    const PastaDeProcessos proc(proc_);
    auto entradas = proc.entradas();
    std::sort(entradas.begin(), entradas.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    const auto esta = ++varreduras_;

    std::vector<AppAberto> apps;
    std::unordered_set<std::string> vistos;
    for (const auto [pid, inode] : entradas) {
        auto& l = lembrancas_[pid];
        // The same folder is the same process: nothing of it needs reading again.
        if (l.vista == 0 || l.inode != inode) {
            const auto inicio = proc.inicio(pid);
            if (!inicio) {  // gone meanwhile
                lembrancas_.erase(pid);
                continue;
            }
            if (l.vista == 0 || l.inicio != *inicio) {
                l.inicio = *inicio;
                l.app = identificar(proc, pid);
            }
            l.inode = inode;
        }
        l.vista = esta;
        if (l.app && vistos.insert(*l.app->identificador).second) apps.push_back(*l.app);
    }
    std::erase_if(lembrancas_, [esta](const auto& par) { return par.second.vista != esta; });
    return apps;
}

std::unique_ptr<Observacao> AppsEmExecucaoLinux::observarApps(std::function<void(const std::vector<AppAberto>&)> callback) {
    auto& o = *observadores_;
    const auto id = ++o.proximo;
    o.lista.emplace(id, Observadores::Um{std::move(callback), appsAbertos()});
    if (!o.timer) {
        o.timer = std::make_unique<QTimer>();
        o.timer->setInterval(intervalo_);
        QObject::connect(o.timer.get(), &QTimer::timeout, o.timer.get(), [this] { reexaminar(); });
    }
    if (!o.timer->isActive()) o.timer->start();
    if (gerente_ && !o.unidades) {
        o.unidades.reset(new VigiaDeUnidades(*gerente_, [this, fraco = std::weak_ptr<Observadores>(observadores_)](
                                                            const std::vector<std::int64_t>& pids) {
            if (fraco.lock()) aoIniciarUnidade(pids);
        }));
    }
    return std::make_unique<VigiaDosApps>([fraco = std::weak_ptr<Observadores>(observadores_), id] {
        if (const auto o = fraco.lock()) {
            o->lista.erase(id);
            if (o->lista.empty()) {
                if (o->timer) o->timer->stop();
                o->unidades.reset();
            }
        }
    });
}

void AppsEmExecucaoLinux::aoIniciarUnidade(const std::vector<std::int64_t>& pids) {
    // These processes may have been seen before they were moved into their unit (a launcher
    // forks, then asks for the scope), and what a process is is kept for its life: read again.
    for (const auto pid : pids) lembrancas_.erase(pid);
    const auto observadores = observadores_;
    reexaminar();
    // The timed scan would find nothing this one did not: it waits a whole interval again.
    if (observadores->timer && observadores->timer->isActive()) observadores->timer->start();
}

void AppsEmExecucaoLinux::reexaminar() {
    // A callback may end observations, start others or drop this adapter: keep what is walked.
    const auto observadores = observadores_;
    if (observadores->lista.empty()) return;
    const auto atual = appsAbertos();
    std::vector<std::uint64_t> ids;
    for (const auto& [id, _] : observadores->lista) ids.push_back(id);
    for (const auto id : ids) {
        const auto it = observadores->lista.find(id);
        if (it == observadores->lista.end() || it->second.visto == atual) continue;
        it->second.visto = atual;
        const auto callback = it->second.callback;
        callback(atual);
    }
}

}  // namespace plataforma
