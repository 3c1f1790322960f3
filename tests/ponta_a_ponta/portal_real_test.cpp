// The real bundle against the real xdg-desktop-portal with its gtk backend, on private buses
// and a private X server, with the project's logind (and, where a case needs one, ScreenSaver)
// stand-ins. The gtk backend takes idle inhibition alone, and only through a ScreenSaver; it
// refuses suspend a moment after the portal has handed out the request. A click in trayer's
// tray must then end on the route that really holds, or on the honest failure: never the open
// eye with nothing held.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <optional>

#include "core/preferencias.hpp"
#include "plataforma/linux/defaults_plist.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/parar_processo.hpp"
#include "tests/support/rodar_programa.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/xvfb_de_teste.hpp"

namespace fs = std::filesystem;

namespace {

const QString portalGtk = QStringLiteral("/usr/libexec/xdg-desktop-portal-gtk");
const QString portalFrente = QStringLiteral("/usr/libexec/xdg-desktop-portal");

int luz(QRgb p) { return qGray(p); }

std::size_t quantas(const std::vector<std::string>& linhas, const std::string& comeco) {
    std::size_t n = 0;
    for (const auto& l : linhas) n += l.rfind(comeco, 0) == 0;
    return n;
}

class PortalReal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(raiz.isValid());
        base = raiz.path().toStdString();
        ambiente = ambienteDoPacote(base, sessao, sistema);
        ASSERT_FALSE(x.nome().empty()) << "Xvfb did not start";
        ambiente.insert("DISPLAY", QString::fromStdString(x.nome()));
        QDir().mkpath(telas);
    }

    void TearDown() override {
        parar(nembra);
        parar(trayer);
        parar(frente);
        parar(gtk);
    }

    void preferir(lumora::Modo modo) {
        lumora::Preferencias prefs;
        prefs.modo = modo;
        prefs.avisar = false;
        prepararPreferencias(base, prefs);
    }

    // Whether `nome` has an owner on the test's session bus, waiting for it at most `ms`.
    bool temDono(const QString& nome, int ms) {
        static int vez = 0;
        const QString conexao = QStringLiteral("portal-real-olhar-%1").arg(++vez);
        QDBusConnection c = sessao.conectar(conexao);
        const bool ha = esperarAte([&] { return c.interface()->isServiceRegistered(nome).value(); }, ms);
        QDBusConnection::disconnectFromBus(conexao);
        return ha;
    }

    // The end of a log file (all of it for -1).
    std::string saidaDe(const QString& arquivo, qsizetype ultimos = 3000) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray tudo = f.readAll();
        return (ultimos < 0 ? tudo : tudo.right(ultimos)).toStdString();
    }

    // The real portal and its gtk backend, each with its own folders, started by hand: the
    // private bus activates nothing. The gtk backend serves the desktops named in its UseIn.
    void iniciarPortal() {
        ASSERT_TRUE(QFile::exists(portalGtk) && QFile::exists(portalFrente))
            << "xdg-desktop-portal and xdg-desktop-portal-gtk are not installed (scripts/setup installs them)";
        QProcessEnvironment doPortal = ambiente;
        for (const char* pasta : {"p-config", "p-dados", "p-cache", "p-estado", "p-runtime"})
            fs::create_directories(base / pasta);
        fs::permissions(base / "p-runtime", fs::perms::owner_all, fs::perm_options::replace);
        auto caminho = [&](const char* pasta) { return QString::fromStdString((base / pasta).string()); };
        doPortal.insert("XDG_CONFIG_HOME", caminho("p-config"));
        doPortal.insert("XDG_DATA_HOME", caminho("p-dados"));
        doPortal.insert("XDG_CACHE_HOME", caminho("p-cache"));
        doPortal.insert("XDG_STATE_HOME", caminho("p-estado"));
        doPortal.insert("XDG_RUNTIME_DIR", caminho("p-runtime"));
        doPortal.insert("XDG_DATA_DIRS", "/usr/share");
        doPortal.insert("XDG_CURRENT_DESKTOP", "GNOME");
        doPortal.insert("GSETTINGS_BACKEND", "memory");
        doPortal.insert("NO_AT_BRIDGE", "1");
        doPortal.insert("GDK_BACKEND", "x11");
        doPortal.remove("NEMBRA_PROVA");

        gtk.setProcessEnvironment(doPortal);
        gtk.setProcessChannelMode(QProcess::MergedChannels);
        gtk.setStandardOutputFile(caminho("gtk.log"));
        gtk.start(portalGtk, {"--replace"});
        ASSERT_TRUE(gtk.waitForStarted()) << "xdg-desktop-portal-gtk did not start";
        ASSERT_TRUE(temDono("org.freedesktop.impl.portal.desktop.gtk", 20000))
            << "xdg-desktop-portal-gtk never took its name:\n" << saidaDe(caminho("gtk.log"));

        frente.setProcessEnvironment(doPortal);
        frente.setProcessChannelMode(QProcess::MergedChannels);
        frente.setStandardOutputFile(caminho("portal.log"));
        frente.start(portalFrente, {"--replace", "--verbose"});
        ASSERT_TRUE(frente.waitForStarted()) << "xdg-desktop-portal did not start";
        ASSERT_TRUE(temDono("org.freedesktop.portal.Desktop", 20000))
            << "xdg-desktop-portal never took its name:\n" << saidaDe(caminho("portal.log"));
    }

    std::optional<QString> rodar(const QString& programa, const QStringList& args) {
        return rodarAteOFim(ambiente, programa, args);
    }

    QImage tela(const QString& nome) { return capturarTela(ambiente, telas + u'/' + nome); }

    // Where the tray put the bundle's icon, once it sits in the panel.
    std::optional<QRect> icone() {
        const auto arvore = rodar("xwininfo", {"-root", "-tree"});
        if (!arvore) return std::nullopt;
        static const QRegularExpression painel(R"(^(\s*)0x[0-9a-f]+ "panel": \("panel" "trayer"\))");
        static const QRegularExpression janela(
            R"(^(\s*)0x[0-9a-f]+ .*\("com\.sorvane\.nembra" "Nembra"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))");
        int recuo = -1;
        for (const QString& linha : arvore->split(u'\n')) {
            if (const auto m = painel.match(linha); m.hasMatch()) {
                recuo = static_cast<int>(m.capturedLength(1));
                continue;
            }
            const auto m = janela.match(linha);
            if (!m.hasMatch() || recuo < 0 || m.capturedLength(1) <= recuo) continue;
            const QRect onde(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(),
                             m.captured(3).toInt());
            if (onde.width() >= 8 && QRect(0, 0, 160, 32).contains(onde)) return onde;
        }
        return std::nullopt;
    }

    // Whether the eye is open (its pupil dark at the centre), from a screenshot kept as `nome`;
    // none while the tray shows no icon.
    std::optional<bool> olhoAberto(const QString& nome) {
        const auto onde = icone();
        if (!onde) return std::nullopt;
        const QImage t = tela(nome);
        if (t.isNull()) return std::nullopt;
        return luz(t.pixel(onde->center())) < 100;
    }

    // trayer, then the bundle in it, until the closed eye is painted there.
    void iniciarNaBandeja() {
        trayer.setProcessEnvironment(ambiente);
        trayer.start("trayer", {"--edge", "top", "--align", "left", "--SetDockType", "true", "--widthtype", "pixel",
                                "--width", "160", "--heighttype", "pixel", "--height", "32", "--transparent", "true",
                                "--alpha", "0", "--tint", "0xffffff", "--expand", "false", "--padding", "4"});
        ASSERT_TRUE(trayer.waitForStarted());
        nembra.setProcessEnvironment(ambiente);
        nembra.setProcessChannelMode(QProcess::MergedChannels);
        nembra.setStandardOutputFile(QString::fromStdString((base / "nembra.log").string()));
        nembra.start(NEMBRA_EXECUTAVEL, {});
        ASSERT_TRUE(nembra.waitForStarted());
        const bool pronto = esperarAte(
            [&] {
                const auto onde = icone();
                if (!onde) return false;
                const QImage t = tela("portal-real-antes.png");
                if (t.isNull() || luz(t.pixel(onde->center())) <= 200) return false;
                for (int y = onde->top(); y <= onde->bottom(); ++y)
                    for (int x = onde->left(); x <= onde->right(); ++x)
                        if (luz(t.pixel(x, y)) < 100) return true;  // the closed eye is drawn
                return false;
            },
            20000);
        ASSERT_TRUE(pronto) << "no closed eye reached the tray";
    }

    void clicar() {
        const auto onde = icone();
        ASSERT_TRUE(onde) << "no icon in the tray";
        const QPoint c = onde->center();
        ASSERT_TRUE(rodar("xdotool", {"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"}));
    }

    std::string diarioDoNembra() { return saidaDe(QString::fromStdString((base / "nembra.log").string())); }

    QTemporaryDir raiz;
    fs::path base;
    XvfbDeTeste x{"480x270x24"};
    BarramentoPrivado sessao, sistema;
    Pares pares;
    QProcessEnvironment ambiente;
    QProcess gtk, frente, trayer, nembra;
    const QString telas = QStringLiteral(NEMBRA_TELAS);
};

}  // namespace

TEST_F(PortalReal, SuspendRefusedByTheBackendFallsBackToLogind) {
    LogindDeTeste* logind = pares.logind(sistema.conectar("portal-real-logind-1"));
    preferir(lumora::Modo::macLigado);
    iniciarPortal();
    ASSERT_NO_FATAL_FAILURE(iniciarNaBandeja());
    clicar();

    // The backend refuses flag 4 only after the portal made the request: the lock goes on to
    // logind, and the eye opens once that lock is in our hands.
    EXPECT_TRUE(esperarAte([&] { return logind->travasEntregues() == 1; }, 20000))
        << "logind was never asked:\n" << diarioDoNembra();
    EXPECT_TRUE(esperarAte([&] { return olhoAberto("portal-real-logind.png") == true; }, 10000))
        << diarioDoNembra();
    EXPECT_FALSE(logind->fechada(0, std::chrono::milliseconds(0)));

    // A click turns it off again, and the lock is handed back.
    clicar();
    EXPECT_TRUE(logind->fechada(0, std::chrono::seconds(10)));
    EXPECT_TRUE(esperarAte([&] { return olhoAberto("portal-real-solto.png") == false; }, 10000));
}

// Nothing but the portal could hold the machine: for the screen, no ScreenSaver serves the
// backend or us (Debian 12's xfce without a screen saver: the backend answers 0 for idle all the
// same, holding nothing); for the system, logind refuses.
struct SemSaida {
    const char* nome;
    lumora::Modo modo;
    Resposta logind;
    int bandeiras;  // what every attempt asks the portal for, first and last
};

void PrintTo(const SemSaida& caso, std::ostream* os) { *os << caso.nome; }

class PortalRealSemSaida : public PortalReal, public ::testing::WithParamInterface<SemSaida> {
protected:
    // How often the real portal passed `bandeiras` on to its backend.
    std::size_t pedidosAoBackend(int bandeiras) {
        const std::string log = saidaDe(QString::fromStdString((base / "portal.log").string()), -1);
        const std::string marca = "Calling inhibit backend for : " + std::to_string(bandeiras) + "\n";
        std::size_t n = 0;
        for (auto i = log.find(marca); i != std::string::npos; i = log.find(marca, i + 1)) ++n;
        return n;
    }
};

TEST_P(PortalRealSemSaida, TheEyeStaysClosedAndAClickRetries) {
    const SemSaida& caso = GetParam();
    pares.logind(sistema.conectar(QStringLiteral("portal-real-logind-%1").arg(caso.nome)))->resposta = caso.logind;
    preferir(caso.modo);
    iniciarPortal();
    ASSERT_NO_FATAL_FAILURE(iniciarNaBandeja());
    clicar();

    // Until every route has answered, and after, the eye never opens. (The refusal's log line
    // says when the bundle has it, where the log goes to stderr.)
    bool abriu = false;
    int quadro = 0;
    auto olhar = [&] {
        abriu = abriu || olhoAberto(QStringLiteral("portal-real-recusa-%1.png").arg(quadro++ % 4)) == true;
    };
    EXPECT_TRUE(esperarAte(
        [&] {
            olhar();
            return pedidosAoBackend(caso.bandeiras) == 1 &&
                   (caso.logind != Resposta::erro || quantas(pares.registro.linhas(), "logind.Inhibit") == 1);
        },
        20000))
        << diarioDoNembra();
    esperarAte(
        [&] {
            olhar();
            return diarioDoNembra().find("trava recusada") != std::string::npos;
        },
        20000);  // the portal's route alone may wait 2 s for an answer; a loaded machine, longer
    for (int i = 0; i < 3; ++i) olhar();
    EXPECT_FALSE(abriu) << "the open eye with nothing held";

    // The failure is known: the next plain click tries the lock again instead of toggling.
    clicar();
    EXPECT_TRUE(esperarAte([&] { return pedidosAoBackend(caso.bandeiras) == 2; }, 20000)) << diarioDoNembra();
    EXPECT_EQ(olhoAberto("portal-real-recusa-de-novo.png"), false);
}

INSTANTIATE_TEST_SUITE_P(
    PortalReal, PortalRealSemSaida,
    ::testing::Values(SemSaida{"ScreenWithoutScreenSaver", lumora::Modo::telaAcesa, Resposta::aceitar, 12},
                      SemSaida{"SystemWithLogindRefusing", lumora::Modo::macLigado, Resposta::erro, 4}),
    [](const ::testing::TestParamInfo<SemSaida>& info) { return std::string(info.param.nome); });

TEST_F(PortalReal, TheBackendTakesIdleForTheScreenThroughAScreenSaver) {
    pares.protetorDeTela(sessao.conectar("portal-real-protetor"));
    LogindDeTeste* logind = pares.logind(sistema.conectar("portal-real-logind-3"));
    preferir(lumora::Modo::telaAcesa);
    iniciarPortal();
    ASSERT_NO_FATAL_FAILURE(iniciarNaBandeja());
    clicar();

    // Flags 12 are refused; flag 8 is served by the backend through the ScreenSaver (which it
    // calls with the portal's empty application id), plus our own logind lock.
    EXPECT_TRUE(esperarAte([&] { return logind->travasEntregues() == 1; }, 20000)) << diarioDoNembra();
    EXPECT_TRUE(esperarAte([&] { return olhoAberto("portal-real-ocioso.png") == true; }, 10000)) << diarioDoNembra();
    const auto linhas = pares.registro.linhas();
    EXPECT_EQ(quantas(linhas, "screensaver.Inhibit  Nembra"), 1u) << "the backend did not hold idle";
    EXPECT_EQ(quantas(linhas, "screensaver.Inhibit Nembra"), 0u) << "our own ScreenSaver route was taken";
}
