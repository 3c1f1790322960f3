// SPDX-License-Identifier: GPL-3.0-or-later
// The real bundle in Plasma 5.27 on X11, headless: Xvfb, kwin_x11, kded5 (the watcher) and
// plasmashell with its default panel along the bottom, on private buses with a test session manager.
// Plasma asks the item for its menu: ours opens, a popup hanging from the panel's top edge.
// Checked as a person would: the eye visible, a left click toggling, the menu once in the right
// place, closed by a click outside, the eye or Escape, "30 min" starting a session, and the
// remaining time on the eye. Pictures are kept under the build's screens/ folder.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>

#include "core/preferencias.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/ponta_a_ponta/pixels_da_tela.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/rodar_programa.hpp"
#include "tests/support/xvfb_de_teste.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

QString gerenciadorDeAtividades() {
    for (const char* c : {"/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd", "/usr/lib/aarch64-linux-gnu/libexec/kactivitymanagerd",
                          "/usr/libexec/kactivitymanagerd", "/usr/bin/kactivitymanagerd"})
        if (QFile::exists(QString::fromLatin1(c))) return QString::fromLatin1(c);
    return {};
}

std::size_t contar(const std::vector<std::string>& linhas, const char* inicio) {
    std::size_t n = 0;
    for (const auto& l : linhas)
        if (l.rfind(inicio, 0) == 0) ++n;
    return n;
}

class PlasmaReal : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* p : {"kwin_x11", "kded5", "plasmashell", "xdotool", "xwininfo", "xprop", "import"})
            if (QStandardPaths::findExecutable(p).isEmpty()) {
                std::printf("skipped: %s is not installed\n", p);
                GTEST_SKIP() << p << " is not installed";
            }
        ASSERT_TRUE(raiz.isValid());
        base = raiz.path().toStdString();
        ambiente = ambienteDoPacote(base, sessao, sistema);
        lumora::Preferencias prefs;
        prefs.avisar = false;
        prepararPreferencias(base, prefs);
        ASSERT_FALSE(x.nome().empty()) << "Xvfb did not start";
        ambiente.insert("DISPLAY", QString::fromStdString(x.nome()));
        ambiente.insert("XDG_CURRENT_DESKTOP", "KDE");
        ambiente.insert("HOME", raiz.filePath("casa"));
        ambiente.insert("XDG_CACHE_HOME", raiz.filePath("cache"));
        QDir().mkpath(raiz.filePath("casa"));
        static int vez = 0;
        ++vez;
        pares.sessaoGnome(sessao.conectar(QStringLiteral("plasma-sessao-gnome-%1").arg(vez)));
        QDir().mkpath(telas);

        QProcessEnvironment doPlasma = ambiente;
        doPlasma.insert("KDE_FULL_SESSION", "true");
        doPlasma.insert("KDE_SESSION_VERSION", "5");
        doPlasma.insert("QT_QUICK_BACKEND", "software");
        doPlasma.insert("LIBGL_ALWAYS_SOFTWARE", "1");
        doPlasma.insert("KWIN_COMPOSE", "N");
        doPlasma.remove("NEMBRA_PROVA");
        // Plasma finds its shell, applets and services in the system's data folders.
        doPlasma.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        comecar("kwin_x11", {}, doPlasma);
        QDBusConnection bus = sessao.conectar(QStringLiteral("plasma-teste-%1").arg(vez));
        const auto tem = [&](const char* nome) { return bus.interface()->isServiceRegistered(QString::fromLatin1(nome)).value(); };
        ASSERT_TRUE(esperarAte([&] { return tem("org.kde.KWin"); }, 30000)) << "kwin_x11 did not start";
        // What the session bus would start on demand in a real session: the shell will not load
        // without the activity manager.
        const QString atividades = gerenciadorDeAtividades();
        ASSERT_FALSE(atividades.isEmpty()) << "no kactivitymanagerd";
        comecar(atividades, {}, doPlasma);
        ASSERT_TRUE(esperarAte([&] { return tem("org.kde.ActivityManager"); }, 30000)) << "kactivitymanagerd did not start";
        comecar("kded5", {}, doPlasma);
        comecar("plasmashell", {"--no-respawn"}, doPlasma);
        ASSERT_TRUE(esperarAte([&] { return tem("org.kde.StatusNotifierWatcher") && tem("org.kde.plasmashell"); }, 60000))
            << "Plasma did not start";
        // The panel: where the work area ends.
        ASSERT_TRUE(esperarAte(
            [&] {
                const auto area = rodarAteOFim(ambiente, "xprop", {"-root", "_NET_WORKAREA"}).value_or("");
                static const QRegularExpression numeros(R"(= (\d+), (\d+), (\d+), (\d+))");
                const auto m = numeros.match(area);
                if (!m.hasMatch()) return false;
                topoDoPainel = m.captured(2).toInt() + m.captured(4).toInt();
                return topoDoPainel > 0 && topoDoPainel < altura;
            },
            20000))
            << "no panel along the bottom: " << registro();
    }

    void TearDown() override {
        for (auto it = processos.rbegin(); it != processos.rend(); ++it) {
            QProcess& p = **it;
            if (p.state() == QProcess::NotRunning) continue;
            ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
            if (!p.waitForFinished(5000)) {
                p.kill();
                p.waitForFinished(2000);
            }
        }
        processos.clear();
    }

    QProcess* comecar(const QString& programa, const QStringList& args, const QProcessEnvironment& e) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(e);
        const QString log = raiz.filePath(QFileInfo(programa).fileName() + ".log");
        p->setStandardOutputFile(log);
        p->setStandardErrorFile(log, QIODevice::Append);
        p->start(programa, args);
        p->waitForStarted(5000);
        processos.push_back(std::move(p));
        return processos.back().get();
    }

    // What Plasma's programs wrote, for a failure's message.
    std::string registro() {
        std::string texto;
        for (const char* nome : {"kwin_x11", "kded5", "plasmashell"}) {
            QFile f(raiz.filePath(QString::fromLatin1(nome) + ".log"));
            if (f.open(QIODevice::ReadOnly)) texto += std::string("--- ") + nome + "\n" + f.readAll().right(2000).toStdString();
        }
        return texto;
    }

    QImage tela() {
        static int n = 0;
        return capturarTela(ambiente, raiz.filePath(QStringLiteral("tela-%1.png").arg(++n)));
    }
    QImage telaParada() {
        QImage antes = tela(), agora;
        esperarAte([&] { return (agora = tela()) == antes || ((antes = agora), false); }, 10000);
        return agora.isNull() ? antes : agora;
    }
    void guardar(const QImage& imagem, const char* quando) {
        imagem.save(telas + QStringLiteral("/plasma-%1.png").arg(quando));
    }
    // A click, then the pointer parked over the desktop, away from the panel and the menu.
    bool clicar(QPoint p, int botao) {
        return rodarAteOFim(ambiente, "xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y()), "click",
                                                 QString::number(botao), "mousemove", "40", "40"})
            .has_value();
    }
    // Our menu's window, when it is open.
    QRect menu() {
        const auto arvore = rodarAteOFim(ambiente, "xwininfo", {"-root", "-tree"}).value_or("");
        static const QRegularExpression janela(
            R"re(\("com\.sorvane\.nembra" "Nembra"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))re");
        for (auto it = janela.globalMatch(arvore); it.hasNext();) {
            const auto m = it.next();
            const QRect r(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
            if (r.width() >= 300 && r.height() >= 100) return r;
        }
        return {};
    }
    std::optional<QJsonObject> situacao() { return situacaoDoNembra(ambiente, {NEMBRA_EXECUTAVEL}); }

    QTemporaryDir raiz;
    fs::path base;
    static constexpr int largura = 1280;
    static constexpr int altura = 800;
    XvfbDeTeste x{"1280x800x24"};
    BarramentoPrivado sessao, sistema;
    Pares pares;
    QProcessEnvironment ambiente;
    std::vector<std::unique_ptr<QProcess>> processos;
    int topoDoPainel = 0;
    const QString telas = QStringLiteral(NEMBRA_TELAS);
};

}  // namespace

TEST_F(PlasmaReal, TheEyeClicksOurMenuAgainstThePanelAndASessionFromIt) {
    const QRect painel(0, topoDoPainel, largura, altura - topoDoPainel);
    rodarAteOFim(ambiente, "xdotool", {"mousemove", "40", "40"});
    const QImage vazio = telaParada();
    guardar(vazio, "vazio");
    comecar(NEMBRA_EXECUTAVEL, {}, ambiente);

    // The eye comes into the tray, which moves its other icons aside: the eye is the first
    // icon of what changed, as wide as the panel's icons are high.
    QRect mudou;
    ASSERT_TRUE(esperarAte([&] { return (mudou = pixels::diferenca(vazio, tela(), painel)).width() >= 12; }, 30000))
        << "no eye reached the panel";
    const QImage fechado = telaParada();
    mudou = pixels::diferenca(vazio, fechado, painel);
    const QRect olho(mudou.left(), mudou.top(), mudou.height(), mudou.height());
    guardar(fechado, "fechado");
    const QRgb fundo = vazio.pixel(olho.center());
    EXPECT_GE(pixels::visiveis(fechado, olho, fundo), 15) << "the closed eye does not show";

    // Left click: held, and the eye opens.
    ASSERT_TRUE(clicar(olho.center(), 1));
    EXPECT_TRUE(pares.registro.esperar([](const auto& l) { return contar(l, "gnome.Inhibit") == 1; }, 10s))
        << "the click asked for no inhibition";
    QImage aberto;
    EXPECT_TRUE(esperarAte([&] { return pixels::diferentes(fechado, aberto = tela(), olho) > 10; }, 10000))
        << "the eye did not open";
    aberto = telaParada();
    guardar(aberto, "aberto");

    // Right click: our menu, once, hanging from the panel's top edge, clear of it and the eye.
    ASSERT_TRUE(clicar(olho.center(), 3));
    QRect m;
    ASSERT_TRUE(esperarAte([&] { return !(m = menu()).isEmpty(); }, 10000)) << "no menu opened";
    guardar(telaParada(), "menu");
    EXPECT_EQ(m.bottom(), topoDoPainel - 1) << "the menu does not hang from the panel's edge";
    EXPECT_FALSE(m.intersects(painel));
    EXPECT_TRUE(QRect(0, 0, largura, altura).contains(m));

    // Closed by a click outside (which toggles nothing), by the eye, by Escape.
    ASSERT_TRUE(clicar(QPoint(300, 300), 1));
    EXPECT_TRUE(esperarAte([&] { return menu().isEmpty(); }, 10000)) << "a click outside did not close it";
    ASSERT_TRUE(clicar(olho.center(), 3));
    ASSERT_TRUE(esperarAte([&] { return !menu().isEmpty(); }, 10000));
    ASSERT_TRUE(clicar(olho.center(), 3));
    EXPECT_TRUE(esperarAte([&] { return menu().isEmpty(); }, 10000)) << "the eye did not close it";
    ASSERT_TRUE(clicar(olho.center(), 3));
    ASSERT_TRUE(esperarAte([&] { return !menu().isEmpty(); }, 10000));
    ASSERT_TRUE(rodarAteOFim(ambiente, "xdotool", {"key", "Escape"}));
    EXPECT_TRUE(esperarAte([&] { return menu().isEmpty(); }, 10000)) << "Escape did not close it";
    EXPECT_EQ(contar(pares.registro.linhas(), "gnome.Uninhibit"), 0u);

    // "30 min", the second duration chip.
    ASSERT_TRUE(clicar(olho.center(), 3));
    ASSERT_TRUE(esperarAte([&] { return !(m = menu()).isEmpty(); }, 10000));
    const QImage comMenu = telaParada();
    const int y = m.top() + pixels::alturaDosChips;
    const auto chips = pixels::chips(comMenu, m, y);
    ASSERT_GE(chips.size(), 2u) << "no chips in the menu's row " << y;
    ASSERT_TRUE(clicar(QPoint((chips[1].first + chips[1].second) / 2, y), 1));
    std::optional<QJsonObject> s;
    EXPECT_TRUE(esperarAte([&] { return (s = situacao()) && s->value("fim").toDouble() > 0; }, 10000))
        << "\"30 min\" started no timed session";
    if (s) {
        EXPECT_EQ(s->value("texto").toString().toStdString(), "Faltam 30 min");
    }
    EXPECT_TRUE(esperarAte([&] { return menu().isEmpty(); }, 10000));

    // The remaining time on the eye.
    QImage comTempo;
    EXPECT_TRUE(esperarAte([&] { return pixels::diferentes(aberto, comTempo = tela(), olho) > 5; }, 10000))
        << "the remaining time does not show";
    guardar(telaParada(), "tempo");
}
