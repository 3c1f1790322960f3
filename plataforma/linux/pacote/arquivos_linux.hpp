// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/arquivos.hpp"

namespace plataforma {

// std::filesystem, and the freedesktop trash through QFile::moveToTrash (the home trash for
// files on the home's file system, the volume's own trash folder otherwise).
class ArquivosLinux : public Arquivos {
public:
    bool existe(const std::string& caminho) const override;
    bool moverParaOLixo(const std::string& caminho, std::string& erro) override;
    bool copiar(const std::string& origem, const std::string& destino, std::string& erro) override;
    bool criarPastas(const std::string& caminho, std::string& erro) override;
};

}  // namespace plataforma
