// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/traducoes_do_qt.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <utility>

namespace plataforma {

std::unique_ptr<QTranslator> instalarTraducoesDoQt(const std::string& localizacao, const QString& pasta) {
    if (localizacao.empty()) return nullptr;
    const QString onde = pasta.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : pasta;
    const QLocale local(QString::fromStdString(localizacao).replace(QLatin1Char('-'), QLatin1Char('_')));
    // A translator takes itself out of the application when it is destroyed.
    auto tradutor = std::make_unique<QTranslator>();
    if (!tradutor->load(local, QStringLiteral("qtbase"), QStringLiteral("_"), onde)) return nullptr;
    if (!QCoreApplication::installTranslator(tradutor.get())) return nullptr;
    return tradutor;
}

TraducoesDoQtAdiadas::TraducoesDoQtAdiadas(std::string localizacao, QString pasta)
    : localizacao_(std::move(localizacao)), pasta_(std::move(pasta)) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

bool TraducoesDoQtAdiadas::eventFilter(QObject* objeto, QEvent* evento) {
    // Sent at once, inside the constructor that adds the child: before its texts are made. A
    // menu's items and submenus carry our texts alone: the menu exported to the bar, built as
    // soon as the bar reads it, reads nothing of Qt's.
    if (!carregadas_ && evento->type() == QEvent::ChildAdded && objeto->isWidgetType() &&
        !objeto->inherits("QMenu")) {
        carregadas_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        tradutor_ = instalarTraducoesDoQt(localizacao_, pasta_);
    }
    return QObject::eventFilter(objeto, evento);
}

}  // namespace plataforma
