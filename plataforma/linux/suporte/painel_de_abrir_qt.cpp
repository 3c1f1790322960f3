// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/suporte/painel_de_abrir_qt.hpp"

#include <QDir>
#include <QFileDialog>
#include <QUrl>
#include <cstdlib>
#include <system_error>

namespace plataforma {

namespace {

namespace fs = std::filesystem;

bool ehPasta(const fs::path& p) {
    std::error_code erro;
    // The error_code overload answers false for a missing or unreadable folder instead of
    // throwing.
    return fs::is_directory(p, erro);
}

}  // namespace

PainelDeAbrirQt::PainelDeAbrirQt(std::vector<fs::path> pastas) : pastas_(std::move(pastas)) {}

std::vector<fs::path> PainelDeAbrirQt::pastasDeAplicativos() {
    fs::path dados;
    // An empty or relative XDG_DATA_HOME is not absolute, so it is treated as if unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
        dados = xdg;
    } else {
        dados = fs::path(QDir::homePath().toStdString()) / ".local/share";
    }
    return {dados / "applications", "/usr/share/applications"};
}

std::optional<fs::path> PainelDeAbrirQt::escolherApp(const PedidoDeAbrir& pedido) {
    QFileDialog painel;
    painel.setWindowTitle(QString::fromStdString(pedido.mensagem));
    painel.setLabelText(QFileDialog::Accept, QString::fromStdString(pedido.botao));
    painel.setAcceptMode(QFileDialog::AcceptOpen);
    painel.setFileMode(QFileDialog::ExistingFile);
    painel.setMimeTypeFilters({QStringLiteral("application/x-desktop")});

    QList<QUrl> lateral;
    bool aberto = false;
    for (const fs::path& pasta : pastas_) {
        // Missing folders are skipped before the first one is chosen, so the panel never opens on
        // a folder that failed this check.
        if (!ehPasta(pasta)) continue;
        const QString caminho = QString::fromStdString(pasta.string());
        if (!aberto) {
            painel.setDirectory(caminho);
            aberto = true;
        }
        lateral.append(QUrl::fromLocalFile(caminho));
    }
    // With no folder found, the side bar and starting directory stay as Qt sets them.
    if (!lateral.isEmpty()) painel.setSidebarUrls(lateral);

    // exec runs its own event loop and returns once the dialog has closed.
    if (painel.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList escolhidos = painel.selectedFiles();
    // front needs a non-empty list, so an accepted dialog without a file counts as cancelled.
    if (escolhidos.isEmpty()) return std::nullopt;
    return fs::path(escolhidos.front().toStdString());
}

}  // namespace plataforma
