// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/identidade_das_janelas.hpp"

#include <QGuiApplication>

namespace plataforma {

IdentidadeDasJanelas::IdentidadeDasJanelas(int argc, char** argv, std::string id) : id_(std::move(id)) {
    for (int i = 0; i < argc; ++i) {
        guardados_.emplace_back(argv[i]);
        // The pair goes right after the program name, ahead of the caller's own arguments: "app
        // -x" becomes "app -name id -x". An empty id adds nothing.
        if (i == 0 && !id_.empty()) {
            guardados_.emplace_back("-name");
            guardados_.push_back(id_);
        }
    }
    // The strings are all in place: their buffers no longer move.
    for (std::string& s : guardados_) ponteiros_.push_back(s.data());
    // Counted before the closing null, which argv carries but argc leaves out.
    argc_ = static_cast<int>(ponteiros_.size());
    ponteiros_.push_back(nullptr);
}

void IdentidadeDasJanelas::aplicar() const {
    if (!id_.empty()) QGuiApplication::setDesktopFileName(QString::fromStdString(id_));
}

}  // namespace plataforma
