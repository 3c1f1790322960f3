// SPDX-License-Identifier: GPL-3.0-or-later
// The lock against the real desktop services Debian ships, each started headless by the desktop
// kit as a throwaway user: systemd-logind with polkit on a private system bus under sway, with
// swayidle watching; gnome-session under GNOME Shell; PowerDevil under Plasma. The verb's yes must
// be the desktop's own state, each mode must hold what it says and no more, and a service that
// goes away must show as the failure it is.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/ponta_a_ponta/area_de_trabalho_real.hpp"

namespace fs = std::filesystem;
using Tipo = AreaDeTrabalhoReal::Tipo;

namespace {

bool esperar(const std::function<bool()>& condicao, int limite) {
    for (int passado = 0; passado < limite; passado += 200) {
        if (condicao()) return true;
        QThread::msleep(200);
    }
    return condicao();
}

// Nembra in a desktop: started in the background as the desktop's user, with the mark of a test
// run, and its verbs.
class NembraNaArea {
public:
    NembraNaArea(AreaDeTrabalhoReal& area, const QString& modo) : area_(area), exe_(area.nembra(modo)) {}

    // Starts it and waits until it answers its verbs.
    bool abrir() {
        pid_ = area_.fundo("nembra", comando({}));
        return pid_ > 0 && esperar([&] { return verbo({"status"}).codigo == 0; }, 30000);
    }
    AreaDeTrabalhoReal::Saida verbo(const QStringList& args) const { return area_.rodar(comando(args)); }
    // A verb left running in the background, as `nome`.
    long verboAoFundo(const QString& nome, const QStringList& args) const { return area_.fundo(nome, comando(args)); }
    std::string status() const { return verbo({"status", "--json"}).texto; }
    bool falhou() const { return status().find("\"falhou\":true") != std::string::npos; }
    long pid() const { return pid_; }
    std::string log() const { return area_.log("nembra"); }

private:
    QStringList comando(const QStringList& args) const {
        // Leaks are looked for elsewhere; here the sanitizer's exit code would hide the verb's.
        return QStringList{"env", "NEMBRA_PROVA=1", "QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0", exe_} +
               args;
    }

    AreaDeTrabalhoReal& area_;
    QString exe_;
    long pid_ = -1;
};

// A desktop on a private system bus with the real logind and polkit, and Nembra in it; they
// stop in the reverse order.
struct ComLogind {
    // `direitos`: polkit gives the desktop's user the inhibit rights of an active session.
    testing::AssertionResult abrir(Tipo tipo, const std::string& usuario, bool direitos, const QString& modo) {
        sistema.emplace(direitos ? QStringList{QString::fromStdString(usuario)} : QStringList{});
        if (const auto porque = sistema->iniciar()) return testing::AssertionFailure() << *porque;
        QProcessEnvironment opcoes;
        opcoes.insert("SYSTEM_BUS", sistema->endereco());
        if (tipo == Tipo::sway) opcoes.insert("BAR", "swaybar");
        area.emplace(tipo, usuario, opcoes);
        if (const auto porque = area->iniciar()) return testing::AssertionFailure() << *porque;
        nembra.emplace(*area, modo);
        if (!nembra->abrir()) return testing::AssertionFailure() << nembra->log();
        return testing::AssertionSuccess();
    }

    std::optional<SistemaReal> sistema;
    std::optional<AreaDeTrabalhoReal> area;
    std::optional<NembraNaArea> nembra;
};

// What logind lists as held, as "what mode pid" lines.
std::vector<std::string> inibidores(const QString& sistema) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("DBUS_SYSTEM_BUS_ADDRESS", sistema);
    p.setProcessEnvironment(e);
    p.start("busctl", {"--system", "--json=short", "call", "org.freedesktop.login1", "/org/freedesktop/login1",
                       "org.freedesktop.login1.Manager", "ListInhibitors"});
    p.waitForFinished(10000);
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    // {"type":"a(ssssuu)","data":[[["sleep:idle","Nembra","Nembra","block",1001,4242]]]}
    static const QRegularExpression linha(R"re(\["([^"]*)","([^"]*)","[^"]*","([^"]*)",\d+,(\d+)\])re");
    std::vector<std::string> lista;
    for (auto m = linha.globalMatch(saida); m.hasNext();) {
        const auto c = m.next();
        lista.push_back((c.captured(1) + " " + c.captured(3) + " " + c.captured(4)).toStdString());
    }
    return lista;
}

#define PULAR_SE(motivo)                                      \
    if (const auto porque = (motivo)) {                       \
        std::cout << "[ SKIPPED  ] " << *porque << std::endl; \
        GTEST_SKIP() << *porque;                              \
    }

}  // namespace

// Elsewhere than GNOME and Plasma: logind's block locks. The screen mode takes "idle" and
// "sleep", so swayidle's timeout never fires; the system mode takes "sleep" alone, and it does.
// Without polkit's rights to "sleep", nothing is held and the verb says so.
struct NoLogind {
    const char* nome;
    const char* modo;
    bool direitos;
    int codigo;           // of `nembra on`
    std::string listado;  // what logind lists for Nembra
    bool ociosoDispara;   // swayidle's timeout
    std::string via;
};

void PrintTo(const NoLogind& c, std::ostream* os) { *os << c.nome; }

class TravaRealNoLogind : public testing::TestWithParam<NoLogind> {};

TEST_P(TravaRealNoLogind, TheLockIsWhatLogindListsAndSwayidleObeysIt) {
    const NoLogind& caso = GetParam();
    PULAR_SE(SistemaReal::porQueNao());
    PULAR_SE(AreaDeTrabalhoReal::porQueNao(Tipo::sway));
    ComLogind com;
    ASSERT_TRUE(com.abrir(Tipo::sway, caso.direitos ? "nbtrava1" : "nbtrava0", caso.direitos, caso.modo));
    SistemaReal& sistema = *com.sistema;
    AreaDeTrabalhoReal& sway = *com.area;
    NembraNaArea& nembra = *com.nembra;

    const auto on = nembra.verbo({"on"});
    EXPECT_EQ(on.codigo, caso.codigo) << on.texto << nembra.log();
    std::vector<std::string> esperado;
    if (!caso.listado.empty()) esperado.push_back(caso.listado + " block " + std::to_string(nembra.pid()));
    EXPECT_EQ(inibidores(sistema.endereco()), esperado);
    if (!caso.via.empty()) {
        EXPECT_NE(nembra.log().find("trava: por " + caso.via), std::string::npos) << nembra.log();
    }

    // swayidle as a sway session runs it, with a timeout shorter than the wait.
    const fs::path ocioso = sway.pasta() / "ocioso";
    sway.fundo("swayidle", {"swayidle", "-w", "timeout", "2", QString::fromStdString("touch " + ocioso.string())});
    QThread::msleep(5000);
    EXPECT_EQ(fs::exists(ocioso), caso.ociosoDispara) << sway.log("swayidle");

    if (caso.codigo == 0) {
        // logind goes: the lock with it, and the eye says so.
        sistema.pararLogind();
        EXPECT_TRUE(esperar([&] { return nembra.falhou(); }, 15000)) << nembra.status() << nembra.log();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sway, TravaRealNoLogind,
    testing::Values(NoLogind{"Screen", "telaAcesa", true, 0, "sleep:idle", false, "logind idle+sleep, conferido"},
                    NoLogind{"System", "macLigado", true, 0, "sleep", true, "logind sleep, conferido"},
                    NoLogind{"ScreenWithoutTheRightToSleep", "telaAcesa", false, 1, "", true, ""}),
    [](const testing::TestParamInfo<NoLogind>& info) { return std::string(info.param.nome); });

// `run` under sway: while its command runs logind lists the copy's lock in the mode asked for,
// and nothing once it ends; the command's status is the verb's.
TEST(TravaRealNoLogindRun, RunHoldsWhatLogindListsInTheModeAskedForUntilItsCommandEnds) {
    PULAR_SE(SistemaReal::porQueNao());
    PULAR_SE(AreaDeTrabalhoReal::porQueNao(Tipo::sway));
    // The settings say the system only: --tela asks for more.
    ComLogind com;
    ASSERT_TRUE(com.abrir(Tipo::sway, "nbrun1", true, "macLigado"));
    SistemaReal& sistema = *com.sistema;
    NembraNaArea& nembra = *com.nembra;
    ASSERT_TRUE(inibidores(sistema.endereco()).empty());

    struct Caso {
        QStringList opcao;
        std::string listado;
    };
    for (const Caso& c : {Caso{{"--tela"}, "sleep:idle"}, Caso{{"--sistema"}, "sleep"}, Caso{{}, "sleep"}}) {
        SCOPED_TRACE(c.listado);
        const std::vector<std::string> esperado{c.listado + " block " + std::to_string(nembra.pid())};
        ASSERT_GT(nembra.verboAoFundo("run", QStringList{"run"} + c.opcao + QStringList{"--", "sleep", "3"}), 0);
        EXPECT_TRUE(esperar([&] { return inibidores(sistema.endereco()) == esperado; }, 15000))
            << testing::PrintToString(inibidores(sistema.endereco())) << nembra.log();
        EXPECT_TRUE(esperar([&] { return inibidores(sistema.endereco()).empty(); }, 20000)) << nembra.log();
    }
    EXPECT_EQ(nembra.verbo({"run", "sh", "-c", "exit 7"}).codigo, 7);
    EXPECT_TRUE(inibidores(sistema.endereco()).empty());
}

// GNOME and Plasma: the desktop's own power service, checked in what it publishes.
struct NoDesktop {
    const char* nome;
    Tipo tipo;
    const char* modo;
    std::vector<std::pair<QStringList, std::string>> perguntas;  // a question, and its answer
    QString servico;                                             // whose end is shown as the failure
    std::string via;
};

void PrintTo(const NoDesktop& c, std::ostream* os) { *os << c.nome; }

class TravaRealNoDesktop : public testing::TestWithParam<NoDesktop> {};

QStringList gnome(const QString& metodo, const QString& argumento) {
    return {"gdbus",
            "call",
            "--session",
            "-d",
            "org.gnome.SessionManager",
            "-o",
            "/org/gnome/SessionManager",
            "-m",
            "org.gnome.SessionManager." + metodo,
            argumento};
}
QStringList powerDevil(const QString& metodo, const QString& argumento = {}) {
    QStringList c{"gdbus",
                  "call",
                  "--session",
                  "-d",
                  "org.kde.Solid.PowerManagement",
                  "-o",
                  "/org/kde/Solid/PowerManagement/PolicyAgent",
                  "-m",
                  "org.kde.Solid.PowerManagement.PolicyAgent." + metodo};
    if (!argumento.isEmpty()) c << argumento;
    return c;
}

TEST_P(TravaRealNoDesktop, TheVerbsYesIsTheDesktopsStateAndItsEndShowsAsAFailure) {
    const NoDesktop& caso = GetParam();
    PULAR_SE(AreaDeTrabalhoReal::porQueNao(caso.tipo));
    AreaDeTrabalhoReal area(caso.tipo, caso.tipo == Tipo::gnome ? "nbtravag" : "nbtravap");
    ASSERT_EQ(area.iniciar(), std::nullopt);
    NembraNaArea nembra(area, caso.modo);
    ASSERT_TRUE(nembra.abrir()) << nembra.log();

    const auto on = nembra.verbo({"on"});
    ASSERT_EQ(on.codigo, 0) << on.texto << nembra.log();
    // Asked only once `on` has answered: what the desktop says now is what the verb's yes meant.
    for (const auto& [pergunta, resposta] : caso.perguntas) {
        const auto r = area.rodar(pergunta);
        EXPECT_EQ(r.texto, resposta + "\n") << pergunta.join(' ').toStdString();
    }
    EXPECT_NE(nembra.log().find("trava: por " + caso.via), std::string::npos) << nembra.log();

    area.encerrar(caso.servico);
    EXPECT_TRUE(esperar([&] { return nembra.falhou(); }, 15000)) << nembra.status() << nembra.log();
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, TravaRealNoDesktop,
    testing::Values(NoDesktop{"GnomeScreen",
                              Tipo::gnome,
                              "telaAcesa",
                              {{gnome("IsInhibited", "8"), "(true,)"}, {gnome("IsInhibited", "4"), "(true,)"}},
                              "gnome-session",
                              "gnome-session 12, conferido"},
                    NoDesktop{"GnomeSystem",
                              Tipo::gnome,
                              "macLigado",
                              {{gnome("IsInhibited", "8"), "(false,)"}, {gnome("IsInhibited", "4"), "(true,)"}},
                              "gnome-session",
                              "gnome-session 4, conferido"},
                    NoDesktop{"PlasmaScreen",
                              Tipo::plasma,
                              "telaAcesa",
                              {{powerDevil("HasInhibition", "4"), "(true,)"},
                               {powerDevil("HasInhibition", "1"), "(true,)"},
                               {powerDevil("ListInhibitions"), "([('com.sorvane.nembra', 'Nembra')],)"}},
                              "powerdevil",
                              "PowerDevil 4+1, conferido"},
                    NoDesktop{
                        "PlasmaSystem",
                        Tipo::plasma,
                        "macLigado",
                        {{powerDevil("HasInhibition", "4"), "(false,)"}, {powerDevil("HasInhibition", "1"), "(true,)"}},
                        "powerdevil",
                        "PowerDevil 1, conferido"}),
    [](const testing::TestParamInfo<NoDesktop>& info) { return std::string(info.param.nome); });

// XFCE's way on Debian 12: xscreensaver, with xscreensaver-systemd owning
// org.freedesktop.ScreenSaver, beside logind. The screen mode holds the screen saver away (it
// refuses the portal's empty application id, and takes ours) as well as logind's idle and sleep;
// the system mode lets it blank after its minute. The screen saver going away leaves logind to
// hold on its own.
struct NoProtetor {
    const char* nome;
    const char* modo;
    bool apaga;
    std::string via;
};

void PrintTo(const NoProtetor& c, std::ostream* os) { *os << c.nome; }

class TravaRealNoProtetor : public testing::TestWithParam<NoProtetor> {};

TEST_P(TravaRealNoProtetor, TheScreenSaverBlanksOnlyWhenTheModeLetsIt) {
    const NoProtetor& caso = GetParam();
    PULAR_SE(SistemaReal::porQueNao());
    PULAR_SE(AreaDeTrabalhoReal::porQueNao(Tipo::xscreensaver));
    ComLogind com;
    ASSERT_TRUE(com.abrir(Tipo::xscreensaver, "nbtravax", true, caso.modo));
    AreaDeTrabalhoReal& x = *com.area;
    NembraNaArea& nembra = *com.nembra;
    const auto on = nembra.verbo({"on"});
    ASSERT_EQ(on.codigo, 0) << on.texto << nembra.log();
    EXPECT_NE(nembra.log().find("trava: por " + caso.via), std::string::npos) << nembra.log();

    // Idle from now on; the screen saver's shortest timeout is a minute.
    x.rodar({"xscreensaver-command", "-deactivate"});
    QThread::msleep(75000);
    const std::string agora = x.rodar({"xscreensaver-command", "-time"}).texto;
    EXPECT_EQ(agora.find("non-blanked") == std::string::npos, caso.apaga) << agora;

    if (!caso.apaga) {
        x.encerrar("xscreensaver-systemd");
        EXPECT_TRUE(esperar([&] { return nembra.log().find("trava: por logind idle+sleep, conferido") != std::string::npos; },
                            15000))
            << nembra.log();
        EXPECT_FALSE(nembra.falhou()) << nembra.status();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Xscreensaver, TravaRealNoProtetor,
    testing::Values(NoProtetor{"Screen", "telaAcesa", false,
                               "ScreenSaver + logind idle+sleep, conferido no logind idle+sleep; sem conferência: "
                               "ScreenSaver"},
                    NoProtetor{"System", "macLigado", true, "logind sleep, conferido"}),
    [](const testing::TestParamInfo<NoProtetor>& info) { return std::string(info.param.nome); });
