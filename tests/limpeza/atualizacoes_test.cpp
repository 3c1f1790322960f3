// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "app/updates/atualizacoes.hpp"
#include "plataforma/linux/suporte/alertas_qt.hpp"
#include "plataforma/textos_qt.hpp"
#include "tests/limpeza/duplos.hpp"
#include "tests/support/textos_de_teste.hpp"

namespace A = lumora::Atualizacoes;

namespace {

// Checks how the updater is wired into the application and how its alerts are drawn. Fiacao gets a
// factory through ligar, hands it two delegates and keeps the updater it returns; the menu items
// it builds then act on that updater. This double counts the searches it is asked for and lets a
// test set whether one is possible. The texts are checked in two languages, and the last test
// reads a real QMessageBox while it is open.
class AtualizadorDeTeste : public plataforma::Atualizador {
public:
    void procurarAtualizacoes() override { ++procuras; }
    bool podeProcurar() const override { return pode; }
    int procuras = 0;
    bool pode = true;
};

}  // namespace

TEST(Atualizacoes, TheControllerIsCreatedOnceWithTheTwoDelegates) {
    Registro registro = std::make_shared<std::vector<std::string>>();
    // The recorder and the test share one list, so what the window delegate does to the
    // application can be read back from registro.
    A::Fiacao fiacao(std::make_shared<EsteAplicativoGravado>(registro));
    int criados = 0;
    A::Delegado* delegado = nullptr;
    A::Janelas* janelas = nullptr;
    auto fabrica = [&](A::Delegado& d, A::Janelas& j) {
        ++criados;
        delegado = &d;
        janelas = &j;
        return std::make_shared<AtualizadorDeTeste>();
    };
    EXPECT_EQ(fiacao.controle(), nullptr);
    fiacao.ligar(fabrica);
    const auto primeiro = fiacao.controle();
    // A second ligar must not call the factory again: criados stays at 1 and controle() returns
    // the same pointer as before.
    fiacao.ligar(fabrica);
    EXPECT_EQ(criados, 1);
    EXPECT_EQ(fiacao.controle(), primeiro);
    ASSERT_NE(janelas, nullptr);
    ASSERT_NE(delegado, nullptr);
    EXPECT_EQ(delegado->enderecoDoFeed(), std::nullopt);  // the bundle's own feed

    EXPECT_TRUE(janelas->suportaLembretesDiscretos());
    // With false the updater shows no window itself, so the application stays where it is. With
    // true, and before an alert, it is brought forward, which gives the two "ativar" entries
    // below.
    janelas->vaiMostrarAtualizacao(false);
    EXPECT_TRUE(registro->empty());
    janelas->vaiMostrarAtualizacao(true);
    janelas->vaiMostrarAlerta();
    EXPECT_EQ(*registro, (std::vector<std::string>{"ativar", "ativar"}));
}

TEST(Atualizacoes, TheMenuItemTargetsTheController) {
    A::Fiacao fiacao(std::make_shared<EsteAplicativoGravado>(std::make_shared<std::vector<std::string>>()));
    const TextosDeTeste textos;

    // Never started (no bundle identifier): the item is there, with no target, disabled.
    auto semAlvo = fiacao.item(textos);
    EXPECT_EQ(semAlvo->text().toStdString(), "Procurar atualizações…");
    EXPECT_TRUE(semAlvo->text().endsWith(QChar(0x2026)));
    EXPECT_FALSE(semAlvo->isEnabled());
    semAlvo->trigger();

    auto atualizador = std::make_shared<AtualizadorDeTeste>();
    // The factory hands out a pointer the test also holds, so procuras can be read after each
    // trigger.
    fiacao.ligar([&](A::Delegado&, A::Janelas&) { return atualizador; });
    auto item = fiacao.item(textos);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->shortcut().isEmpty());
    EXPECT_EQ(item->toolTip().toStdString(), A::dicaDoItem);
    item->trigger();
    EXPECT_EQ(atualizador->procuras, 1);
    semAlvo->trigger();  // an item built before the start stays without a target
    EXPECT_EQ(atualizador->procuras, 1);

    // Whether a search is possible is asked when an item is built, so a fresh item is made after
    // the change.
    atualizador->pode = false;
    EXPECT_FALSE(fiacao.item(textos)->isEnabled());
}

// A package built for a distribution leaves the feed out: its updater never starts, and the
// menu has no item about updates at all.
TEST(Atualizacoes, ABundleWithoutAFeedShipsNoUpdater) {
    EXPECT_TRUE(A::incluidoNoPacote({{"NembraFeedURL", "https://sorvane.com/nembra/atualizacoes.json"}}));
    EXPECT_FALSE(A::incluidoNoPacote({}));
    EXPECT_FALSE(A::incluidoNoPacote({{"NembraFeedURL", ""}}));
    // The key alone is not enough: its value must be text, so a boolean true counts as no feed.
    EXPECT_FALSE(A::incluidoNoPacote({{"NembraFeedURL", true}}));

    // The last argument says that no feed was shipped. ligar then leaves the factory uncalled, and
    // item() returns null instead of a disabled item, so a caller has to check for null.
    A::Fiacao fiacao(std::make_shared<EsteAplicativoGravado>(std::make_shared<std::vector<std::string>>()), false);
    int criados = 0;
    fiacao.ligar([&](A::Delegado&, A::Janelas&) {
        ++criados;
        return std::make_shared<AtualizadorDeTeste>();
    });
    EXPECT_EQ(criados, 0);
    EXPECT_EQ(fiacao.controle(), nullptr);
    EXPECT_EQ(fiacao.item(TextosDeTeste()), nullptr);
}

TEST(Atualizacoes, TitleAndTooltipFollowTheLanguage) {
    plataforma::TextosQt ingles(NEMBRA_QM_INGLES, QLocale(QLocale::English));
    ASSERT_TRUE(ingles.temTabela());
    A::Fiacao fiacao(std::make_shared<EsteAplicativoGravado>(std::make_shared<std::vector<std::string>>()));
    auto item = fiacao.item(ingles);
    EXPECT_EQ(item->text().toStdString(), "Check for Updates…");
    EXPECT_EQ(item->toolTip().toStdString(),
              "Updates by Atalaia, from Sorvane, under the MIT License, whose text comes with the app.");

    // The temporary TextosQt is gone after this statement, so the item must already hold its texts
    // when they are read below.
    auto pt = fiacao.item(plataforma::TextosQt(QLocale(QLocale::Portuguese, QLocale::Brazil)));
    EXPECT_EQ(pt->toolTip().toStdString(),
              "Atualizações pelo Atalaia, da Sorvane, sob a licença MIT, cujo texto acompanha o aplicativo.");
}

// The updater's window shows the feed's notes: as text, never as HTML with links.
TEST(AlertasQt, TextsAreShownAsPlainText) {
    // Both formats start as RichText, so the checks for PlainText fail if the labels are not
    // found.
    QString principal, informativo;
    Qt::TextFormat formatoPrincipal = Qt::RichText, formatoInformativo = Qt::RichText;
    // mostrar blocks until the window closes, so this must be queued before it. The timer fires
    // inside the window's own event loop, reads the labels and clicks a button to let mostrar
    // return.
    QTimer::singleShot(0, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caixa, nullptr);
        for (QLabel* l : caixa->findChildren<QLabel*>()) {
            // These are the object names Qt gives the labels inside a QMessageBox; there is no
            // public accessor for the labels themselves.
            if (l->objectName() == "qt_msgbox_label") principal = l->text(), formatoPrincipal = l->textFormat();
            if (l->objectName() == "qt_msgbox_informativelabel") {
                informativo = l->text(), formatoInformativo = l->textFormat();
            }
        }
        caixa->buttons().front()->click();
    });
    plataforma::AlertasQt alertas;
    // Qt's automatic text format would take these tags for rich text, so the texts stay literal
    // only if the format is set to plain. The result is the index of the clicked button, 0 for
    // "Ok".
    const int r = alertas.mostrar(plataforma::Alerta{"<b>Nova</b>", "<a href=\"file:///etc\">veja</a>", {"Ok", "Não"}});
    EXPECT_EQ(principal, "<b>Nova</b>");
    EXPECT_EQ(informativo, "<a href=\"file:///etc\">veja</a>");
    EXPECT_EQ(formatoPrincipal, Qt::PlainText);
    EXPECT_EQ(formatoInformativo, Qt::PlainText);
    EXPECT_EQ(r, 0);
}
