// SPDX-License-Identifier: GPL-3.0-or-later
// One copy per login session, with the real bundle. Each test runs copies of a bundle of its own
// (hard links to the built one, so its processes are told apart by their executable's path) in
// login sessions of its own: a private X server, private session and system buses, a home and a
// test session manager. These copies carry no mark of a test run, so the rule itself runs; what it reaches
// is the session bus it was given, so it can close no copy of the user's or of another test.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

#include "core/preferencias.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/support/app_de_prova.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/parar_processo.hpp"
#include "tests/support/rodar_programa.hpp"
#include "tests/support/xvfb_de_teste.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const QString identificador = QStringLiteral("com.sorvane.nembra");
const fs::path executavelConstruido = NEMBRA_EXECUTAVEL;
const fs::path pacoteConstruido = executavelConstruido.parent_path().parent_path().parent_path();

// A bundle of the test's own at `destino`: hard links to the built one where the file system
// allows, else a copy. Its executable's path.
fs::path pacoteEm(const fs::path& destino) {
    std::error_code erro;
    fs::create_directories(destino.parent_path());
    fs::copy(pacoteConstruido, destino, fs::copy_options::recursive | fs::copy_options::create_hard_links, erro);
    if (erro) {
        fs::remove_all(destino, erro);
        fs::copy(pacoteConstruido, destino, fs::copy_options::recursive);
    }
    return destino / "Contents/MacOS" / executavelConstruido.filename();
}

// The processes whose executable is `exe`.
std::set<pid_t> processosDe(const fs::path& exe) {
    std::set<pid_t> achados;
    std::error_code erro;
    for (const auto& e : fs::directory_iterator("/proc", erro)) {
        const std::string nome = e.path().filename();
        if (nome.empty() || nome.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code semLink;
        const fs::path alvo = fs::read_symlink(e.path() / "exe", semLink);
        if (!semLink && alvo == exe) achados.insert(static_cast<pid_t>(std::stol(nome)));
    }
    return achados;
}

// Whether a SIGTERM waits in the process's shared pending set (a stopped process keeps it there).
bool temSigtermPendente(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string linha;
    while (std::getline(status, linha)) {
        if (linha.rfind("ShdPnd:", 0) == 0) return (std::stoull(linha.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
    }
    return false;
}

// A variable of the process's environment.
std::string variavelDe(pid_t pid, const std::string& nome) {
    std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::string par;
    while (std::getline(environ, par, '\0')) {
        if (par.rfind(nome + "=", 0) == 0) return par.substr(nome.size() + 1);
    }
    return {};
}

bool terminouBem(QProcess& p) { return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0; }

// One login session of the user: display, buses, home, session manager, and a chosen app running, so a
// copy holds the machine awake from its first reading. Whatever it starts, it stops.
class Sessao {
public:
    Sessao() {
        static int vez = 0;
        ++vez;
        base_ = fs::path(raiz_.path().toStdString());
        ambiente = ambienteDoPacote(base_, barramento, sistema);
        // The rule under test runs: no mark of a test run reaches these copies.
        for (const QString& nome : ambiente.keys()) {
            if (nome.contains(QLatin1String("PROVA")) || nome.contains(QLatin1String("AUTOTEST"))) ambiente.remove(nome);
        }
        ambiente.insert("DISPLAY", QString::fromStdString(x.nome()));
        ambiente.insert("HOME", QString::fromStdString(base_.string()));

        app_.emplace(base_, "prova-nembra-copia");
        {
            lumora::Preferencias prefs = app_->preferencias();
            prefs.avisar = false;
            prepararPreferencias(base_, prefs, identificador.toStdString());
        }
        sessaoGnome_ = pares.sessaoGnome(barramento.conectar(QStringLiteral("uma-copia-sessao-gnome-%1").arg(vez)));
        olhar_ = QStringLiteral("uma-copia-olhar-%1").arg(vez);
        conexao_ = barramento.conectar(olhar_);
    }
    ~Sessao() {
        for (auto& c : copias_) parar(*c);
        app_.reset();
        QDBusConnection::disconnectFromBus(olhar_);
    }
    Sessao(const Sessao&) = delete;
    Sessao& operator=(const Sessao&) = delete;

    bool pronta() const { return !x.nome().empty() && app_->rodando(); }
    const fs::path& base() const { return base_; }

    QProcess& iniciar(const fs::path& exe) {
        copias_.push_back(std::make_unique<QProcess>());
        QProcess& p = *copias_.back();
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QString::fromStdString(exe.string()), {});
        p.waitForStarted();
        return p;
    }

    // The pid of the process that owns the application's name on this session's bus; 0: none.
    pid_t dono() const {
        const auto unico = conexao_.interface()->serviceOwner(identificador);
        if (!unico.isValid() || unico.value().isEmpty()) return 0;
        return static_cast<pid_t>(conexao_.interface()->servicePid(unico.value()).value());
    }
    // The pid behind a connection of this session's bus.
    pid_t processoDe(const QString& unico) const {
        return static_cast<pid_t>(conexao_.interface()->servicePid(unico).value());
    }
    // The copy `p` holds the machine awake through this session's session manager.
    bool segura(const QProcess& p) const {
        const auto unico = conexao_.interface()->serviceOwner(identificador);
        if (dono() != static_cast<pid_t>(p.processId())) return false;
        for (const auto& u : sessaoGnome_->inibicoes()->todas()) {
            if (u.dono == unico.value()) return true;
        }
        return false;
    }
    bool algumFechamento() const {
        for (const auto& l : pares.registro.linhas()) {
            if (l.rfind("gnome.Uninhibit", 0) == 0) return true;
        }
        return false;
    }
    // The bus name of the copy that owns the application's name now.
    QString nomeDoDono() const { return conexao_.interface()->serviceOwner(identificador).value(); }
    // Whether the hold of the copy with that bus name is gone, waiting for it a while: let go of,
    // or dropped with the copy's connection as the session manager drops it (a last call made as
    // the copy ends may never leave it).
    bool soltou(const QString& nome) const {
        return esperarAte(
            [&] {
                for (const auto& u : sessaoGnome_->inibicoes()->todas())
                    if (u.dono == nome) return false;
                return true;
            },
            5000);
    }
    bool esperarQueSegure(const QProcess& p) const { return esperarAte([&] { return segura(p); }, 30000); }

    // A program run to its end in this session; its standard output, or none on failure.
    std::optional<QString> rodar(const QString& programa, const QStringList& args) const {
        return rodarAteOFim(ambiente, programa, args, 20000);
    }
    // The names of the application's windows shown on this session's display.
    QStringList janelas() const {
        const auto nomes = rodar("xdotool", {"search", "--onlyvisible", "--classname", "Nembra", "getwindowname", "%@"});
        return nomes ? nomes->split(u'\n', Qt::SkipEmptyParts) : QStringList{};
    }

    QProcessEnvironment ambiente;
    BarramentoPrivado barramento, sistema;
    XvfbDeTeste x{"640x480x24"};
    Pares pares;

private:
    QTemporaryDir raiz_;
    fs::path base_;
    std::optional<AppDeProva> app_;
    SessaoGnomeDeTeste* sessaoGnome_ = nullptr;
    QString olhar_;
    QDBusConnection conexao_{QString()};
    std::vector<std::unique_ptr<QProcess>> copias_;
};

class UmaCopiaPorSessao : public ::testing::Test {
protected:
    void TearDown() override {
        // Copies the test did not start itself (a launcher's) end with it.
        for (pid_t pid : processosDe(exe)) ::kill(pid, SIGKILL);
    }

    QTemporaryDir pastaDosPacotes;
    const fs::path pacotes{pastaDosPacotes.path().toStdString()};
    const fs::path exe = pacoteEm(pacotes / "instalado/Nembra.app");
};

}  // namespace

TEST_F(UmaCopiaPorSessao, TwoLoginSessionsOfOneUserKeepACopyEach) {
    Sessao primeira, segunda;
    ASSERT_TRUE(primeira.pronta() && segunda.pronta());
    QProcess& a = primeira.iniciar(exe);
    ASSERT_TRUE(primeira.esperarQueSegure(a)) << "the first session's copy holds nothing";
    QProcess& b = segunda.iniciar(exe);
    ASSERT_TRUE(segunda.esperarQueSegure(b)) << "the second session's copy holds nothing";

    // Each reaches its own session's bus and nothing else.
    for (const auto& [copia, sessao] : {std::pair{&a, &primeira}, std::pair{&b, &segunda}}) {
        const auto pid = static_cast<pid_t>(copia->processId());
        EXPECT_EQ(variavelDe(pid, "DBUS_SESSION_BUS_ADDRESS"), sessao->barramento.endereco().toStdString());
        EXPECT_EQ(variavelDe(pid, "XDG_RUNTIME_DIR"), (sessao->base() / "runtime").string());
        EXPECT_EQ(sessao->dono(), pid);
    }
    EXPECT_EQ(a.state(), QProcess::Running);
    EXPECT_TRUE(primeira.segura(a));
    EXPECT_FALSE(primeira.algumFechamento());
    EXPECT_TRUE(primeira.janelas().isEmpty()) << "a start in another session reopened this one";
    EXPECT_EQ(processosDe(exe), (std::set<pid_t>{static_cast<pid_t>(a.processId()), static_cast<pid_t>(b.processId())}));
}

// A launcher that starts the entry by its Exec line, through a link on PATH the way the Debian
// package's /usr/bin/nembra leads to the bundle.
TEST_F(UmaCopiaPorSessao, ARelaunchByExecHandsOverToTheRunningSession) {
    Sessao sessao;
    ASSERT_TRUE(sessao.pronta());
    QProcess& rodando = sessao.iniciar(exe);
    ASSERT_TRUE(sessao.esperarQueSegure(rodando));
    ASSERT_TRUE(sessao.janelas().isEmpty());

    const fs::path atalho = sessao.base() / "bin/nembra";
    fs::create_symlink(exe, atalho);
    const fs::path entrada = sessao.base() / "lancador/nembra-pelo-exec.desktop";
    fs::create_directories(entrada.parent_path());
    std::ofstream(entrada) << "[Desktop Entry]\nType=Application\nName=Nembra\nExec=" << atalho.string() << "\n";
    ASSERT_TRUE(sessao.rodar("gio", {"launch", QString::fromStdString(entrada.string())})) << "gio launch failed";

    // The running copy reopens: its welcome window shows.
    EXPECT_TRUE(esperarAte([&] { return !sessao.janelas().isEmpty(); }, 30000)) << "no welcome window";
    // The new process ends by itself, and the session, its lock and its name stay.
    EXPECT_TRUE(esperarAte([&] { return processosDe(exe).size() == 1; }, 30000));
    EXPECT_EQ(processosDe(exe), std::set<pid_t>{static_cast<pid_t>(rodando.processId())});
    EXPECT_EQ(rodando.state(), QProcess::Running);
    EXPECT_TRUE(sessao.segura(rodando));
    EXPECT_FALSE(sessao.algumFechamento()) << "the running copy let go of its lock";
}

TEST_F(UmaCopiaPorSessao, StartsAtTheSameInstantLeaveExactlyOneCopy) {
    Sessao sessao;
    ASSERT_TRUE(sessao.pronta());
    // A panel's watcher sees every status item that is created.
    WatcherDeTeste watcher(sessao.barramento, QStringLiteral("uma-copia-watcher"));
    for (int vez = 0; vez < 3; ++vez) {
        std::vector<QProcess*> inicios;
        for (int i = 0; i < 5; ++i) inicios.push_back(&sessao.iniciar(exe));
        // All but one end by themselves, each the normal way.
        ASSERT_TRUE(esperarAte(
            [&] {
                return std::count_if(inicios.begin(), inicios.end(),
                                     [](QProcess* p) { return p->state() == QProcess::NotRunning; }) == 4;
            },
            60000))
            << "round " << vez;
        QProcess* ficou = nullptr;
        for (QProcess* p : inicios) {
            if (p->state() == QProcess::Running) {
                ficou = p;
            } else {
                EXPECT_TRUE(terminouBem(*p)) << "round " << vez << ": a start was ended, exit " << p->exitCode();
            }
        }
        ASSERT_NE(ficou, nullptr);
        ASSERT_TRUE(sessao.esperarQueSegure(*ficou)) << "round " << vez;
        EXPECT_EQ(processosDe(exe), std::set<pid_t>{static_cast<pid_t>(ficou->processId())}) << "round " << vez;
        // Only the copy that stays made a status item; the others ended before.
        const auto itens = static_cast<std::size_t>(vez + 1);
        EXPECT_TRUE(esperarAte([&] { return watcher.registros.size() >= itens; }, 20000)) << "round " << vez;
        EXPECT_EQ(watcher.registros.size(), itens) << "round " << vez;
        if (watcher.registros.size() == itens) {
            EXPECT_EQ(sessao.processoDe(watcher.registros.back().remetente), static_cast<pid_t>(ficou->processId()));
        }
        ASSERT_TRUE(parar(*ficou));
        EXPECT_TRUE(terminouBem(*ficou));
        ASSERT_TRUE(esperarAte([&] { return sessao.dono() == 0; }, 10000));
    }
}

TEST_F(UmaCopiaPorSessao, ACopyFromAnotherBundleClosesTheOlderOne) {
    Sessao sessao;
    ASSERT_TRUE(sessao.pronta());
    QProcess& antiga = sessao.iniciar(exe);
    ASSERT_TRUE(sessao.esperarQueSegure(antiga));
    const QString nomeAntigo = sessao.nomeDoDono();

    const fs::path outro = pacoteEm(pacotes / "baixado/Nembra.app");
    QProcess& nova = sessao.iniciar(outro);
    ASSERT_TRUE(antiga.waitForFinished(20000)) << "the older copy still runs";
    EXPECT_TRUE(terminouBem(antiga));
    EXPECT_TRUE(sessao.soltou(nomeAntigo)) << "the older copy did not let go of its lock";
    EXPECT_TRUE(sessao.esperarQueSegure(nova)) << "the newer copy holds nothing";
    EXPECT_TRUE(processosDe(exe).empty());
}

TEST_F(UmaCopiaPorSessao, ACopyAskedToQuitWhileItWaitsForTheOlderOneQuitsAtOnce) {
    Sessao sessao;
    ASSERT_TRUE(sessao.pronta());
    QProcess& antiga = sessao.iniciar(exe);
    ASSERT_TRUE(sessao.esperarQueSegure(antiga));
    const QString nomeAntigo = sessao.nomeDoDono();
    // Stopped, the older copy keeps the name and cannot act on the request, so the newer waits.
    const auto pidAntigo = static_cast<pid_t>(antiga.processId());
    ASSERT_EQ(::kill(pidAntigo, SIGSTOP), 0);

    const fs::path outro = pacoteEm(pacotes / "baixado/Nembra.app");
    QProcess& nova = sessao.iniciar(outro);
    const bool pediu = esperarAte([&] { return temSigtermPendente(pidAntigo); }, 30000);
    if (pediu) ::kill(static_cast<pid_t>(nova.processId()), SIGTERM);
    // Had it gone on waiting, it would force the older copy once its three seconds are up.
    const bool saiu = pediu && nova.waitForFinished(10000);
    const bool antigaIntacta = antiga.state() == QProcess::Running && sessao.dono() == pidAntigo;
    ::kill(pidAntigo, SIGCONT);

    ASSERT_TRUE(pediu) << "the older copy was not asked to quit";
    ASSERT_TRUE(saiu) << "the newer copy kept waiting";
    EXPECT_TRUE(terminouBem(nova));
    EXPECT_TRUE(antigaIntacta) << "the newer copy went on to force the older one";
    // Its pending request now ends the older copy the normal way.
    ASSERT_TRUE(antiga.waitForFinished(20000));
    EXPECT_TRUE(terminouBem(antiga));
    EXPECT_TRUE(sessao.soltou(nomeAntigo));
}
