// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "plataforma/espaco.hpp"
#include "plataforma/linux/aplicativos/leitura_de_entradas_desktop.hpp"

namespace plataforma {

class PastaDeProcessos;

struct OpcoesDoEspaco {
    std::filesystem::path proc = "/proc";
    // Searched for <dir>/applications, earlier folders first; none: the XDG data folders.
    std::optional<std::vector<std::filesystem::path>> dados{};
    std::optional<std::uint32_t> uid{};  // whose processes; none: our own real uid
    std::optional<std::string> idioma{};  // for Name[...]; none: the locale of the environment
    std::chrono::milliseconds intervalo{2000};  // between two scans of the observation
    // Where the user's systemd manager is (the session bus): apps it starts in their own units
    // are seen as they start. None: the scans alone find them.
    std::optional<QDBusConnection> gerente{};
};

// The running applications of one user, read from /proc and the desktop entries.
//
// An app is known by its desktop-file ID: from the systemd unit "app-…" its process runs in,
// else from the desktop entry whose Exec runs the process's program. It is regular when that
// entry is a visible application; its name and icon come from the entry. Processes without
// either are not applications and are left out; several processes of one app are one entry, the
// one with the lowest pid. Each process is looked at once: what it is, is kept by pid and start
// time, so a scan of unchanged processes reads only their stat files.
//
// The observation scans every `intervalo` on the thread that started it (the main thread) and
// reports when the list changed. With the user's systemd manager it also scans as soon as the
// manager has put an app's processes in their unit, and the next timed scan comes a whole
// interval after that one, so the events add no wake-ups to the timer's. Create and use the
// object on the main thread.
class AppsEmExecucaoLinux : public Espaco {
public:
    explicit AppsEmExecucaoLinux(OpcoesDoEspaco opcoes = {});
    ~AppsEmExecucaoLinux() override;

    std::vector<AppAberto> appsAbertos() const override;
    std::unique_ptr<Observacao> observarApps(std::function<void(const std::vector<AppAberto>&)> callback) override;

    // One round of the observation, as the timer runs it: scans, and calls every observer whose
    // last list differs from this one.
    void reexaminar();

    // How many times /proc has been listed so far.
    std::uint64_t varreduras() const { return varreduras_; }

    // $XDG_DATA_HOME (or ~/.local/share), then $XDG_DATA_DIRS (or /usr/local/share:/usr/share).
    static std::vector<std::filesystem::path> pastasDeDadosXdg();
    // The message locale of the environment: LC_ALL, LC_MESSAGES, LANG; empty for C and POSIX.
    static std::string idiomaDoAmbiente();

private:
    struct Lembranca {
        std::uint64_t inode = 0;  // of the process's folder when it was last read
        std::uint64_t inicio = 0;
        std::optional<AppAberto> app;
        std::uint64_t vista = 0;  // the scan that last saw the process
    };
    struct Observadores;

    void aoIniciarUnidade(const std::vector<std::int64_t>& pids);
    std::optional<AppAberto> identificar(const PastaDeProcessos& proc, std::int64_t pid) const;
    AppAberto descrever(std::string id, const EntradaDesktop* entrada, std::int64_t pid) const;

    std::filesystem::path proc_;
    std::vector<std::filesystem::path> dados_;
    std::uint32_t uid_;
    std::string idioma_;
    std::chrono::milliseconds intervalo_;
    std::optional<QDBusConnection> gerente_;

    mutable std::optional<CatalogoDesktop> catalogo_;
    mutable std::unordered_map<std::int64_t, Lembranca> lembrancas_;
    mutable std::uint64_t varreduras_ = 0;
    std::shared_ptr<Observadores> observadores_;
};

}  // namespace plataforma
