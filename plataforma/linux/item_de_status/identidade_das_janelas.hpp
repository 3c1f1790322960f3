// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace plataforma {

// Our windows carry the desktop entry's identity, so compositors and task managers show its
// name and icon: on Wayland the app_id is the desktop file name; on X11 the WM_CLASS instance
// is the entry's id (window managers match "<instance>.desktop"), its class the program's name.
//
// Qt takes the X11 instance name from the "-name" argument of the application object, which
// leaves nothing behind for the programs we start (an environment variable would be inherited).
class IdentidadeDasJanelas {
public:
    // `argc`/`argv` as main received them; `id` the desktop entry's id ("com.sorvane.nembra").
    IdentidadeDasJanelas(int argc, char** argv, std::string id);
    IdentidadeDasJanelas(const IdentidadeDasJanelas&) = delete;
    IdentidadeDasJanelas& operator=(const IdentidadeDasJanelas&) = delete;

    // For the application object: the arguments with "-name <id>" after the program's name. Both
    // live as long as this object, which must outlive the application object.
    int& argc() { return argc_; }
    char** argv() { return ponteiros_.data(); }

    // Once the application object exists: the desktop file name (Wayland's app_id).
    void aplicar() const;

private:
    std::string id_;
    std::vector<std::string> guardados_;
    std::vector<char*> ponteiros_;
    int argc_ = 0;
};

}  // namespace plataforma
