// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

// desktop-file-validate, the desktops' own check of a desktop entry, on a file we wrote: none
// when it accepts the file without error or warning, else what it said.
inline std::optional<std::string> recusaDoValidador(const std::filesystem::path& entrada) {
    QProcess validador;
    validador.setProcessChannelMode(QProcess::MergedChannels);
    validador.start(QStringLiteral("desktop-file-validate"), {QString::fromStdString(entrada.string())});
    if (!validador.waitForFinished(30000))
        return "desktop-file-validate did not run: " + validador.errorString().toStdString();
    const std::string dito = validador.readAll().toStdString();
    if (validador.exitStatus() != QProcess::NormalExit || validador.exitCode() != 0 ||
        dito.find("warning:") != std::string::npos || dito.find("error:") != std::string::npos) {
        return dito.empty() ? std::string("desktop-file-validate failed") : dito;
    }
    return std::nullopt;
}
