// SPDX-License-Identifier: GPL-3.0-or-later
// The real bundle in Plasma 5.27 on kwin_wayland, headless (the desktop kit's plasma-wayland: KWin's
// virtual output, XWayland, plasmashell with its default panel along the bottom, PowerDevil), as a
// throwaway user: on Qt's Wayland platform, and on xcb through XWayland, which Nembra picks itself
// there. Plasma draws the exported menu in both: on Wayland a menu of ours would be a window, and
// through XWayland it would never hear of a click on the panel or the desktop. Checked as a person
// would: the eye visible, a left click holding what PowerDevil says it holds, the menu at the
// icon, closed by a click outside, "30 min" chosen in it starting a session, and the remaining
// time on the eye. Pictures (KWin's own screenshots) are kept under the build's screens/ folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <filesystem>
#include <functional>
#include <iostream>

#include "tests/ponta_a_ponta/area_de_trabalho_real.hpp"
#include "tests/ponta_a_ponta/menu_desenhado.hpp"
#include "tests/ponta_a_ponta/pixels_da_tela.hpp"

namespace fs = std::filesystem;
using Tipo = AreaDeTrabalhoReal::Tipo;

namespace {

bool esperar(const std::function<bool()>& condicao, int limite = 10000) {
    for (int passado = 0; passado < limite; passado += 200) {
        if (condicao()) return true;
        QThread::msleep(200);
    }
    return condicao();
}

// The box of the leftmost thing that differs clearly between two pictures inside `area`: the
// first icon of a tray that moved, whatever else (the clock) changed right of it.
QRect primeiroQueMudou(const QImage& a, const QImage& b, const QRect& area) {
    const auto muda = [&](int x, int y) { return std::abs(pixels::luz(a.pixel(x, y)) - pixels::luz(b.pixel(x, y))) > 0.15; };
    QRect caixa;
    int vazias = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool coluna = false;
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (muda(x, y)) {
                coluna = true;
                caixa |= QRect(x, y, 1, 1);
            }
        if (coluna)
            vazias = 0;
        else if (!caixa.isEmpty() && ++vazias > 3)
            break;
    }
    return caixa;
}

struct Plataforma {
    const char* nome;
    bool wayland;
};

void PrintTo(const Plataforma& p, std::ostream* os) { *os << p.nome; }

class PlasmaWaylandReal : public testing::TestWithParam<Plataforma> {
protected:
    void SetUp() override {
        if (const auto porque = AreaDeTrabalhoReal::porQueNao(Tipo::plasmaWayland)) pular(*porque);
        if (QString(NEMBRA_PONTEIRO_DO_KWIN).isEmpty()) pular("built without plasma-wayland-protocols (no pointer for KWin)");
        if (IsSkipped()) return;
        area.emplace(Tipo::plasmaWayland, GetParam().wayland ? "nbplasmaw1" : "nbplasmaw2");
        ASSERT_EQ(area->iniciar(), std::nullopt);
        // The pointer, where the desktop's user can run it.
        ponteiro = area->pasta() / "ponteiro";
        fs::copy_file(NEMBRA_PONTEIRO_DO_KWIN, ponteiro);
        fs::permissions(ponteiro, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        exe = area->nembra("telaAcesa");
        QDir().mkpath(telas);
        // Where the panel starts: KWin tells X clients the work area.
        const auto trabalho = area->rodar({"xprop", "-root", "_NET_WORKAREA"}).texto;
        static const QRegularExpression numeros(R"(= (\d+), (\d+), (\d+), (\d+))");
        const auto m = numeros.match(QString::fromStdString(trabalho));
        ASSERT_TRUE(m.hasMatch()) << trabalho;
        topoDoPainel = m.captured(2).toInt() + m.captured(4).toInt();
        ASSERT_GT(topoDoPainel, altura / 2);
        ASSERT_LT(topoDoPainel, altura);
    }

    void pular(const std::string& porque) {
        std::cout << "[ SKIPPED  ] " << porque << std::endl;
        GTEST_SKIP() << porque;
    }

    QStringList nembra(const QStringList& args) const {
        // Leaks are looked for elsewhere; here the sanitizer's exit code would hide the verb's.
        QStringList c{"env"};
        if (GetParam().wayland) c << "-u" << "DISPLAY" << "QT_QPA_PLATFORM=wayland";
        return c << "NEMBRA_PROVA=1" << "ASAN_OPTIONS=detect_leaks=0" << exe << args;
    }
    std::optional<QJsonObject> situacao() const {
        const auto s = area->rodar(nembra({"status", "--json"}));
        if (s.codigo != 0) return std::nullopt;
        return QJsonDocument::fromJson(QByteArray::fromStdString(s.texto)).object();
    }
    std::string powerDevil(const QString& metodo, const QString& argumento = {}) const {
        QStringList c{"gdbus", "call", "--session", "-d", "org.kde.Solid.PowerManagement",
                      "-o", "/org/kde/Solid/PowerManagement/PolicyAgent", "-m",
                      "org.kde.Solid.PowerManagement.PolicyAgent." + metodo};
        if (!argumento.isEmpty()) c << argumento;
        return area->rodar(c).texto;
    }

    QImage tela() const {
        static int n = 0;
        const QString arquivo = QString::fromStdString((area->pasta() / "shots").string()) +
                                QStringLiteral("/tela-%1.png").arg(++n);
        if (area->rodar({"spectacle", "-b", "-n", "-f", "-o", arquivo}).codigo != 0) return {};
        return QImage(arquivo).convertToFormat(QImage::Format_RGB32);
    }
    QImage telaParada() const {
        QImage antes = tela(), agora;
        esperar([&] { return (agora = tela()) == antes || ((antes = agora), false); });
        return agora.isNull() ? antes : agora;
    }
    void guardar(const QImage& imagem, const char* quando) const {
        imagem.save(telas + QStringLiteral("/plasma-wayland-%1-%2.png").arg(GetParam().nome, quando));
    }
    // A click, then the pointer parked over the desktop, away from the panel and the menu.
    bool clicar(QPoint p, int botao) const {
        const QString linhas = QStringLiteral("click %1 %2 %3\nmove 40 40\n").arg(p.x()).arg(p.y()).arg(botao);
        const auto r = area->rodar({"env", "ASAN_OPTIONS=detect_leaks=0", "sh", "-c",
                                    "printf '" + linhas + "' | \"$0\" " + QString::number(largura) + " " + QString::number(altura),
                                    QString::fromStdString(ponteiro.string())});
        return r.codigo == 0 && r.texto.find("ok\nok") != std::string::npos;
    }
    // The labels of the exported menu's rows drawn as text, in order.
    std::vector<std::string> rotulosDoMenu() const {
        const auto itens = area->rodar(menu_desenhado::perguntaAoWatcher()).texto;
        const QString item = menu_desenhado::nomeDoItem(QString::fromStdString(itens));
        if (item.isEmpty()) return {};
        const auto layout = area->rodar(menu_desenhado::perguntaAoMenu(item)).texto;
        return menu_desenhado::rotulos(QString::fromStdString(layout));
    }
    // Nembra's own windows on the X display (none on the Wayland platform).
    bool temJanelasX() const {
        return area->rodar({"xwininfo", "-root", "-tree"}).texto.find("Nembra") != std::string::npos;
    }

    std::optional<AreaDeTrabalhoReal> area;
    fs::path ponteiro;
    QString exe;
    int topoDoPainel = 0;
    static constexpr int largura = 1280;
    static constexpr int altura = 800;
    const QString telas = QStringLiteral(NEMBRA_TELAS);
};

}  // namespace

TEST_P(PlasmaWaylandReal, TheEyeClicksPlasmasDrawingOfTheMenuAtTheIconAndASessionFromIt) {
    const QRect painel(0, topoDoPainel, largura, altura - topoDoPainel);
    const QRect acima(0, 0, largura, topoDoPainel);
    ASSERT_TRUE(clicar(QPoint(40, 40), 1));
    const QImage vazio = telaParada();
    ASSERT_FALSE(vazio.isNull()) << "no screenshot from KWin";
    guardar(vazio, "vazio");
    ASSERT_GT(area->fundo("nembra", nembra({})), 0);

    // The eye comes into the tray, which moves nothing right of it: the first thing that changed,
    // as wide as the panel's icons are high.
    QRect olho;
    ASSERT_TRUE(esperar([&] { return (olho = primeiroQueMudou(vazio, tela(), painel)).width() >= 12; }, 30000))
        << "no eye reached the panel\n" << area->log("nembra");
    const QImage fechado = telaParada();
    olho = primeiroQueMudou(vazio, fechado, painel);
    olho = QRect(olho.center().x() - olho.height() / 2, olho.top(), olho.height(), olho.height());
    guardar(fechado, "fechado");
    EXPECT_GE(pixels::visiveis(fechado, olho, vazio.pixel(olho.center())), 15) << "the closed eye does not show";
    EXPECT_EQ(temJanelasX(), !GetParam().wayland) << "not on the platform asked for";

    // Left click: what PowerDevil holds, and the eye opens.
    ASSERT_TRUE(clicar(olho.center(), 1));
    std::optional<QJsonObject> s;
    EXPECT_TRUE(esperar([&] { return (s = situacao()) && s->value("acordado").toBool(); }, 15000))
        << "the click did not keep the computer awake\n" << area->log("nembra");
    EXPECT_EQ(powerDevil("ListInhibitions"), "([('com.sorvane.nembra', 'Nembra')],)\n");
    EXPECT_EQ(powerDevil("HasInhibition", "4"), "(true,)\n");
    EXPECT_EQ(powerDevil("HasInhibition", "1"), "(true,)\n");
    QImage aberto;
    EXPECT_TRUE(esperar([&] { return pixels::diferentes(fechado, aberto = tela(), olho) > 10; })) << "the eye did not open";
    aberto = telaParada();
    guardar(aberto, "aberto");

    // Right click: Plasma's drawing of the exported menu, above the panel, at the icon.
    ASSERT_TRUE(clicar(olho.center(), 3));
    QRect menu;
    ASSERT_TRUE(esperar([&] {
        menu = menu_desenhado::oQueMudou(aberto, tela(), acima);
        return menu.width() > 100 && menu.height() > 100;
    })) << "no menu opened\n" << area->log("nembra");
    const QImage comMenu = telaParada();
    menu = menu_desenhado::oQueMudou(aberto, comMenu, acima);
    guardar(comMenu, "menu");
    EXPECT_GE(menu.bottom(), topoDoPainel - 12) << "the menu does not stand on the panel";
    EXPECT_TRUE(menu.left() <= olho.right() && menu.right() >= olho.left()) << "the menu is not above the icon";
    const auto fechada = [&] { return menu_desenhado::oQueMudou(aberto, tela(), acima).isEmpty(); };

    // A click outside closes it, and toggles nothing.
    ASSERT_TRUE(clicar(QPoint(300, 300), 1));
    EXPECT_TRUE(esperar(fechada)) << "a click outside did not close the menu";
    s = situacao();
    EXPECT_TRUE(s && s->value("acordado").toBool());

    // "30 min", found as the exported menu orders its rows.
    ASSERT_TRUE(clicar(olho.center(), 3));
    ASSERT_TRUE(esperar([&] { return !fechada(); }));
    const QImage escolha = telaParada();
    menu = menu_desenhado::oQueMudou(aberto, escolha, acima);
    guardar(escolha, "escolha");
    const auto rotulos = rotulosDoMenu();
    const auto linhas = menu_desenhado::linhas(escolha, menu);
    ASSERT_EQ(linhas.size(), rotulos.size()) << "the drawing's lines are not the menu's rows: "
                                             << testing::PrintToString(rotulos);
    const auto trinta = std::find(rotulos.begin(), rotulos.end(), "30 min");
    ASSERT_NE(trinta, rotulos.end()) << testing::PrintToString(rotulos);
    const auto& linha = linhas[static_cast<std::size_t>(trinta - rotulos.begin())];
    ASSERT_TRUE(clicar(QPoint(menu.center().x(), (linha.first + linha.second) / 2), 1));
    EXPECT_TRUE(esperar([&] { return (s = situacao()) && s->value("fim").toDouble() > 0; }))
        << "\"30 min\" started no timed session";
    if (s) {
        EXPECT_EQ(s->value("texto").toString().toStdString(), "Faltam 30 min");
    }
    EXPECT_TRUE(esperar(fechada)) << "the menu stayed open after the choice";

    // The remaining time on the eye.
    EXPECT_TRUE(esperar([&] { return pixels::diferentes(aberto, tela(), olho) > 5; }))
        << "the remaining time does not show";
    guardar(telaParada(), "tempo");
}

INSTANTIATE_TEST_SUITE_P(Plasma, PlasmaWaylandReal,
                         testing::Values(Plataforma{"Wayland", true}, Plataforma{"Xcb", false}),
                         [](const testing::TestParamInfo<Plataforma>& i) { return std::string(i.param.nome); });
