// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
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
    AppDeProva(const std::filesystem::path& base, std::string nome, int segundos = 600) : nome_(std::move(nome)) {
        namespace fs = std::filesystem;
        std::error_code e;
        fs::create_directories(base / "dados/applications", e);
        fs::create_directories(base / "bin", e);
        const fs::path programa = base / "bin" / nome_;
        fs::copy_file("/bin/sleep", programa, fs::copy_options::overwrite_existing, e);
        std::ofstream(base / "dados/applications" / (nome_ + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=Prova\nExec=" << nome_ << "\n";
        processo_.start(QString::fromStdString(programa.string()), {QString::number(segundos)});
        processo_.waitForStarted();
    }
    ~AppDeProva() { parar(); }
    AppDeProva(const AppDeProva&) = delete;
    AppDeProva& operator=(const AppDeProva&) = delete;

    bool rodando() const { return processo_.state() == QProcess::Running; }
    void parar() {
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
