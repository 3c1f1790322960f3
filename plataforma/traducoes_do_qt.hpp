// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>
#include <memory>
#include <string>

namespace plataforma {

// Qt's own texts (the buttons of alerts, the open panel's labels) in the interface's language
// `localizacao` ("pt-BR", "en"): Qt's table for it from `pasta` (Qt's translations folder when
// empty), installed on the running application while the result lives. None when Qt has no
// table for that language; its texts then stay Qt's English.
std::unique_ptr<QTranslator> instalarTraducoesDoQt(const std::string& localizacao, const QString& pasta = {});

// The same table, installed only once the application builds its first widget with something
// inside (an alert, the open panel, a window, the panel of our own menu): each of those adds its
// first child before it asks Qt for any text, and a status item that sits idle never reads the
// table at all. A menu's own items and submenus do not count: their texts are ours, and the menu
// exported to the bar is built as soon as the bar reads it. For the application's main thread,
// while the application lives.
class TraducoesDoQtAdiadas : public QObject {
public:
    explicit TraducoesDoQtAdiadas(std::string localizacao, QString pasta = {});

    // Whether the table has been looked for (and installed, when there is one).
    bool carregadas() const { return carregadas_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::string localizacao_;
    QString pasta_;
    bool carregadas_ = false;
    std::unique_ptr<QTranslator> tradutor_;
};

}  // namespace plataforma
