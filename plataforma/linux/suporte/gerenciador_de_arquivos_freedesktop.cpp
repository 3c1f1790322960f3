// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/suporte/gerenciador_de_arquivos_freedesktop.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>

namespace plataforma {

namespace {

// Asks the desktop's file manager over D-Bus to show a file, falling back to opening its folder by
// URL. Without a session bus the fallback runs at once; otherwise it runs from the asynchronous
// reply, on an error or after ten seconds without an answer.
std::string enderecoDe(const std::filesystem::path& p) {
    return QUrl::fromLocalFile(QString::fromStdString(p.string())).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

void GerenciadorDeArquivosFreedesktop::revelar(const std::filesystem::path& arquivo) {
    const auto absoluto = std::filesystem::absolute(arquivo).lexically_normal();
    const std::string pasta = enderecoDe(absoluto.parent_path());
    if (!sessao_.isConnected()) {
        urls_.abrir(pasta);
        return;
    }
    auto chamada = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup ID, left empty here.
    chamada << QStringList{QString::fromStdString(enderecoDe(absoluto))} << QString();
    // contexto_ is both parent and receiver, so the lambda cannot run after `this` is destroyed.
    auto* espera = new QDBusPendingCallWatcher(sessao_.asyncCall(chamada, 10000), &contexto_);
    QObject::connect(espera, &QDBusPendingCallWatcher::finished, &contexto_,
                     [this, pasta](QDBusPendingCallWatcher* w) {
                         if (w->isError()) urls_.abrir(pasta);
                         w->deleteLater();
                     });
}

}  // namespace plataforma
