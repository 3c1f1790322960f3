// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>

#include "plataforma/gerenciador_de_arquivos.hpp"
#include "plataforma/urls.hpp"

namespace plataforma {

// org.freedesktop.FileManager1.ShowItems on the session bus; when no file manager answers,
// the file's folder is opened instead.
class GerenciadorDeArquivosFreedesktop : public GerenciadorDeArquivos {
public:
    GerenciadorDeArquivosFreedesktop(QDBusConnection sessao, Urls& urls) : sessao_(std::move(sessao)), urls_(urls) {}

    // Returns at once; the answer (or its absence) is handled on the main loop.
    void revelar(const std::filesystem::path& arquivo) override;

private:
    QDBusConnection sessao_;
    Urls& urls_;
    QObject contexto_;  // owns the pending calls; their answers die with this object
};

}  // namespace plataforma
