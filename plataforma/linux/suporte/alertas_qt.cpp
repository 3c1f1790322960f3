// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/suporte/alertas_qt.hpp"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace plataforma {

int AlertasQt::mostrar(const Alerta& alerta) {
    QMessageBox caixa;
    caixa.setWindowTitle(QStringLiteral("Nembra"));
    // Texts are shown as they are: names, paths and release notes that happen to look like
    // HTML must neither format the alert nor become links.
    caixa.setTextFormat(Qt::PlainText);
    caixa.setText(QString::fromStdString(alerta.mensagem));
    caixa.setInformativeText(QString::fromStdString(alerta.informativo));
    if (auto* informativo = caixa.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informativo->setTextFormat(Qt::PlainText);
        informativo->setOpenExternalLinks(false);
    }
    std::vector<QAbstractButton*> botoes;
    for (std::size_t i = 0; i < alerta.botoes.size(); ++i) {
        // The first button is the default one and answers Return, as on every desktop.
        const auto papel = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        QPushButton* b = caixa.addButton(QString::fromStdString(alerta.botoes[i]), papel);
        if (i == 0) caixa.setDefaultButton(b);
        botoes.push_back(b);
    }
    if (botoes.empty()) caixa.addButton(QMessageBox::Ok);
    // Escape and the window's close button are the last button, the one that changes nothing.
    // Without one a message box ignores both, and also the close that quitting asks of every
    // window, so the application could not quit while it is up.
    if (!botoes.empty()) caixa.setEscapeButton(botoes.back());
    caixa.exec();
    for (std::size_t i = 0; i < botoes.size(); ++i) {
        if (caixa.clickedButton() == botoes[i]) return static_cast<int>(i);
    }
    return botoes.empty() ? 0 : -1;
}

}  // namespace plataforma
