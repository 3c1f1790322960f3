#include "plataforma/traducoes_do_qt.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

}  // namespace plataforma
