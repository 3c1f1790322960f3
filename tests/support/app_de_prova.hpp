// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/preferencias.hpp"

// A chosen app for the tests that run the bundle: a copy of sleep under a name of its own in
// <base>/bin, with its desktop entry in <base>/dados/applications (the data folder that
// ambienteDoPacote gives the bundle), running until the fixture goes. The bundle sees every
// process of the user, so each test gives its app a name no other test uses.
class AppDeProva {
public:
    AppDeProva(const std::filesystem::path& base, std::string nome, int segundos = 600)
        : AppDeProva(base / "bin", base / "dados/applications", {}, std::move(nome), segundos) {}
    // The same for a desktop whose session runs as a user of its own: the copy in `bin` and the
    // entry in `aplicativos` (folders that user can read, the entry where the session's bundle
    // looks), run through `prefixo` (the command line that runs a program as that user, inside
    // the session).
    AppDeProva(const std::filesystem::path& bin, const std::filesystem::path& aplicativos, const QStringList& prefixo,
               std::string nome, int segundos = 600)
        : nome_(std::move(nome)) {
        namespace fs = std::filesystem;
        std::error_code e;
        fs::create_directories(aplicativos, e);
        fs::create_directories(bin, e);
        const fs::path programa = bin / nome_;
        fs::copy_file("/bin/sleep", programa, fs::copy_options::overwrite_existing, e);
        std::ofstream(aplicativos / (nome_ + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=Prova\nExec=" << nome_ << "\n";
        QStringList linha = prefixo;
        linha << QString::fromStdString(programa.string()) << QString::number(segundos);
        processo_.start(linha.takeFirst(), linha);
        processo_.waitForStarted();
    }
    ~AppDeProva() { parar(); }
    AppDeProva(const AppDeProva&) = delete;
    AppDeProva& operator=(const AppDeProva&) = delete;

    bool rodando() const { return processo_.state() == QProcess::Running; }
    // A prefix that runs the app as another user (runuser) passes a SIGTERM on to it.
    void parar() {
        if (processo_.state() == QProcess::NotRunning) return;
        processo_.terminate();
        if (processo_.waitForFinished(5000)) return;
        processo_.kill();
        processo_.waitForFinished();
    }
    // Preferences that keep the machine awake while this app runs.
    lumora::Preferencias preferencias() const {
        lumora::Preferencias prefs;
        prefs.gatilhos = {lumora::Gatilho::app};
        prefs.apps = {{nome_, "Prova"}};
        return prefs;
    }

private:
    std::string nome_;
    QProcess processo_;
};
