// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace plataforma {

// A top-level window of the desktop, as the window manager names it.
struct Janela {
    std::uint64_t id = 0;
    bool nossa = false;  // one of this process's own windows

    bool operator==(const Janela&) const = default;
};

// The desktop's active window: whom to hand the focus back to once a window of ours goes away.
class JanelaAtiva {
public:
    virtual ~JanelaAtiva() = default;
    // The window that has the focus now; none when no window has it or the desktop cannot say.
    virtual std::optional<Janela> atual() const = 0;
    // False once the window has been destroyed.
    virtual bool existe(const Janela& janela) const = 0;
    // Asks the window manager to give the window the focus; false when the request could not be sent.
    virtual bool ativar(const Janela& janela) = 0;
};

// For desktops that keep the active window to themselves (Wayland, offscreen): knows of none,
// so there is never anyone to hand the focus to.
class SemJanelaAtiva : public JanelaAtiva {
public:
    std::optional<Janela> atual() const override { return std::nullopt; }
    bool existe(const Janela&) const override { return false; }
    bool ativar(const Janela&) override { return false; }
};

// The process's port: chosen on first use for the running Qt platform (needs the
// QGuiApplication), unless another was installed. Main thread only.
std::shared_ptr<JanelaAtiva> janelaAtiva();
// Installs `outra` as the process's port; none goes back to choosing on next use.
void trocarJanelaAtiva(std::shared_ptr<JanelaAtiva> outra);

}  // namespace plataforma
