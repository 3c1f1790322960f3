// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QFileDialog>
#include <QSettings>
#include <QTimer>
#include <functional>

#include "plataforma/linux/suporte/painel_de_abrir_qt.hpp"
#include "plataforma/traducoes_do_qt.hpp"
#include "tests/support/arvore_temporaria.hpp"

namespace {

// Once the panel is up, hands it to `responder`, which answers it.
void quandoAbrir(std::function<void(QFileDialog&)> responder) {
    // The panel blocks its caller in an event loop of its own, so the answer has to be arranged
    // beforehand; the timer then ticks inside that loop. It lives on the heap because this
    // function returns before the first tick.
    auto* vigia = new QTimer;
    QObject::connect(vigia, &QTimer::timeout, vigia, [vigia, responder] {
        // Until a file dialog is the active modal widget, the cast gives null and the timer simply
        // tries again.
        if (auto* painel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped before the answer, so that a responder that lets events run is not called a
            // second time.
            vigia->stop();
            // The timer is in the middle of its own signal, so its deletion waits for the event
            // loop; the captured responder stays alive for the call below.
            vigia->deleteLater();
            responder(*painel);
        }
    });
    vigia->start(5);
}

// The dialog keeps its history in the user's settings: here they go to a folder of the test.
class PainelDeAbrirQt : public ::testing::Test {
protected:
    void SetUp() override {
        const QString pasta = QString::fromStdString(configuracao.raiz().string());
        // The path holds for the whole process but only for QSettings objects created later, so it
        // must be set before a panel exists. Both formats are redirected.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, pasta);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta);
    }
    ArvoreTemporaria configuracao;
};

}  // namespace

TEST_F(PainelDeAbrirQt, OpensOnTheApplicationsFolderAndGivesTheChosenFile) {
    ArvoreTemporaria arvore;
    const auto escolhido = arvore.escrever("usuario/applications/org.x.Editor.desktop",
                                           "[Desktop Entry]\nType=Application\nName=Editor\n");
    arvore.escrever("sistema/applications/outro.desktop", "[Desktop Entry]\nType=Application\nName=Outro\n");
    // The first folder does not exist: the panel has to skip it, both as the starting folder and
    // in the sidebar.
    plataforma::PainelDeAbrirQt painel({arvore / "nao-existe/applications", arvore / "usuario/applications",
                                        arvore / "sistema/applications"});

    // Filled while the dialog is up, compared once escolherApp has returned.
    QString pasta, titulo, botao;
    QStringList filtros;
    QList<QUrl> lateral;
    quandoAbrir([&](QFileDialog& d) {
        pasta = d.directory().absolutePath();
        titulo = d.windowTitle();
        botao = d.labelText(QFileDialog::Accept);
        filtros = d.mimeTypeFilters();
        lateral = d.sidebarUrls();
        d.selectFile(QString::fromStdString(escolhido.string()));
        // accept is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog&>(d).accept();
    });
    const auto resposta = painel.escolherApp({"Escolha o app", "Escolher"});
    EXPECT_EQ(resposta, escolhido);
    EXPECT_EQ(pasta.toStdString(), (arvore / "usuario/applications").string());
    EXPECT_EQ(titulo, "Escolha o app");
    EXPECT_EQ(botao, "Escolher");
    EXPECT_EQ(filtros, QStringList{"application/x-desktop"});
    EXPECT_EQ(lateral, (QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString((arvore / "usuario/applications").string())),
                                    QUrl::fromLocalFile(QString::fromStdString((arvore / "sistema/applications").string()))}));
}

TEST_F(PainelDeAbrirQt, NothingOfTheDialogReachesTheUsersSettings) {
    ArvoreTemporaria arvore;
    arvore.pasta("applications");
    plataforma::PainelDeAbrirQt painel({arvore / "applications"});
    quandoAbrir([](QFileDialog& d) { d.reject(); });
    painel.escolherApp({"m", "b"});
    // Qt saves the state of its file dialog in this file. Finding it in the test's folder shows
    // that the redirection in SetUp was in effect.
    EXPECT_TRUE(std::filesystem::exists(configuracao / "QtProject.conf"));
}

TEST_F(PainelDeAbrirQt, CancellingGivesNothing) {
    ArvoreTemporaria arvore;
    arvore.pasta("applications");
    plataforma::PainelDeAbrirQt painel({arvore / "applications"});
    quandoAbrir([](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(painel.escolherApp({"m", "b"}), std::nullopt);
}

TEST_F(PainelDeAbrirQt, TheUsersFolderComesBeforeTheSystems) {
    const auto pastas = plataforma::PainelDeAbrirQt::pastasDeAplicativos();
    // Asserted because the lines below index both entries.
    ASSERT_EQ(pastas.size(), 2u);
    // Only the last part is compared, since the rest depends on the user's environment.
    EXPECT_EQ(pastas[0].filename(), "applications");
    EXPECT_EQ(pastas[1], "/usr/share/applications");
}

TEST_F(PainelDeAbrirQt, QtsOwnTextsAreReadWhenTheFirstWidgetWithContentsIsBuilt) {
    // Builds a new box on each call, because the button gets its text when it is made. The
    // ampersand marks the keyboard shortcut and is not part of the word.
    const auto cancelar = [] {
        QMessageBox alerta(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Cancel);
        return alerta.button(QMessageBox::Cancel)->text().remove(u'&');
    };
    {
        plataforma::TraducoesDoQtAdiadas adiadas("pt-BR");
        // What an idle status item builds: objects, a widget with nothing inside, and the menu
        // it exports, with its items and submenus.
        QObject dono;
        QObject filho(&dono);
        QWidget sozinho;
        QMenu exportado;
        exportado.addAction(QStringLiteral("Ajustes…"));
        exportado.addMenu(QStringLiteral("Gatilhos"))->addAction(QStringLiteral("Quando estiver na tomada"));
        // Constructing the object has not read the table yet, and neither have the widgets above.
        EXPECT_FALSE(adiadas.carregadas());
        // The first alert already speaks the interface's language.
        EXPECT_EQ(cancelar(), "Cancelar");
        EXPECT_TRUE(adiadas.carregadas());
    }
    // The translations went away with adiadas at the end of the block.
    EXPECT_EQ(cancelar(), "Cancel");
    {
        plataforma::TraducoesDoQtAdiadas semTabela("pt-BR", QStringLiteral("/nao/existe"));
        EXPECT_EQ(cancelar(), "Cancel");
        // True even though no table was found: it tells that loading was attempted, not that it
        // succeeded.
        EXPECT_TRUE(semTabela.carregadas());
    }
}

TEST_F(PainelDeAbrirQt, QtsOwnTextsFollowTheInterfaceLanguage) {
    auto textos = [] {
        QFileDialog painel;
        QDialogButtonBox caixa(QDialogButtonBox::Cancel);
        return std::pair{painel.labelText(QFileDialog::LookIn), caixa.button(QDialogButtonBox::Cancel)->text()};
    };
    const auto emIngles = textos();
    // The comparisons below need an English baseline, so there is no point in going on without it.
    ASSERT_EQ(QString(emIngles.second).remove(u'&'), "Cancel");

    {
        const auto portugues = plataforma::instalarTraducoesDoQt("pt-BR");
        ASSERT_NE(portugues, nullptr) << "Qt's translations (qt6-translations-l10n) are not installed";
        const auto [procurarEm, cancelar] = textos();
        // Compared with the translator's own answer, so the test does not depend on Qt's exact
        // wording; the next line makes sure that it is not the English text.
        EXPECT_EQ(procurarEm, portugues->translate("QFileDialog", "Look in:"));
        EXPECT_NE(procurarEm, emIngles.first);
        EXPECT_EQ(QString(cancelar).remove(u'&'), "Cancelar");
    }
    // Gone with its owner: Qt speaks English again.
    EXPECT_EQ(textos(), emIngles);

    {
        // Held in a variable so that it is still installed while the texts are read.
        const auto ingles = plataforma::instalarTraducoesDoQt("en");
        EXPECT_EQ(textos(), emIngles);
    }
    // A missing folder and an empty language both give null and leave the texts as they were.
    EXPECT_EQ(plataforma::instalarTraducoesDoQt("pt-BR", QStringLiteral("/nao/existe")), nullptr);
    EXPECT_EQ(plataforma::instalarTraducoesDoQt(""), nullptr);
    EXPECT_EQ(textos(), emIngles);
}
