// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace plataforma {

// The desktop's file manager.
class GerenciadorDeArquivos {
public:
    virtual ~GerenciadorDeArquivos() = default;
    // Shows the file selected in a file-manager window. Nothing is reported back.
    virtual void revelar(const std::filesystem::path& arquivo) = 0;
};

}  // namespace plataforma
