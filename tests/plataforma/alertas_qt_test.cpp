// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>

#include "plataforma/linux/sessao/sinais_de_termino.hpp"
#include "plataforma/linux/suporte/alertas_qt.hpp"

namespace {

// Once the alert is up, hands it to `responder`.
void quandoAbrir(std::function<void(QMessageBox&)> responder) {
    auto* vigia = new QTimer;
    QObject::connect(vigia, &QTimer::timeout, vigia, [vigia, responder] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            vigia->stop();
            vigia->deleteLater();
            responder(*caixa);
        }
    });
    vigia->start(5);
}

const std::vector<std::vector<std::string>> alertas{
    {"Abrir no Gmail", "Copiar texto", "Cancelar"},
    {"Enviar relatório", "Agora não"},
    {"Abrir a página", "Pular esta versão", "Depois"},
    {"OK"},
};

}  // namespace

// Escape and the window's close button are the answer that changes nothing: the last button.
TEST(AlertasQt, EscapeAndClosingAnswerTheLastButton) {
    struct Modo {
        const char* nome;
        std::function<void(QMessageBox&)> dispensar;
    };
    const std::vector<Modo> modos{
        {"Escape", [](QMessageBox& c) { QTest::keyClick(&c, Qt::Key_Escape); }},
        {"close", [](QMessageBox& c) { c.close(); }},
    };
    for (const auto& botoes : alertas) {
        for (const auto& modo : modos) {
            plataforma::AlertasQt a;
            bool abriu = false;
            quandoAbrir([&](QMessageBox& c) {
                abriu = true;
                // A dismissal that is ignored leaves the alert up: the test then ends it itself.
                QTimer::singleShot(2000, &c, [&c] { c.done(-7); });
                modo.dispensar(c);
            });
            const int resposta = a.mostrar(plataforma::Alerta{"Mensagem", "Texto", botoes});
            ASSERT_TRUE(abriu);
            EXPECT_EQ(resposta, static_cast<int>(botoes.size()) - 1) << botoes.front() << " / " << modo.nome;
        }
    }
}

// SIGTERM or SIGINT while an alert is up quits the application, by the normal path.
TEST(AlertasQt, TheApplicationQuitsOnSigtermOrSigintWhileAnAlertIsUp) {
    for (int sinal : {SIGTERM, SIGINT}) {
        for (const auto& botoes : alertas) {
            plataforma::SinaisDeTermino sinais([](int) { QCoreApplication::quit(); });
            plataforma::AlertasQt a;
            int resposta = -2;
            QTimer::singleShot(0, [&] { resposta = a.mostrar(plataforma::Alerta{"Mensagem", "Texto", botoes}); });
            quandoAbrir([sinal](QMessageBox&) { ::raise(sinal); });
            // Should the quit be refused, the run still ends, with a code of its own.
            QTimer limite;
            limite.setSingleShot(true);
            QObject::connect(&limite, &QTimer::timeout, [] { QCoreApplication::exit(7); });
            limite.start(5000);
            const int codigo = QApplication::exec();
            EXPECT_EQ(codigo, 0) << botoes.front() << ", signal " << sinal << ": the quit was refused";
            EXPECT_EQ(resposta, static_cast<int>(botoes.size()) - 1) << botoes.front();
        }
    }
}
