// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <fcntl.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/parar_processo.hpp"
#include "tests/support/rodar_programa.hpp"

// udevd running while this lives: the machine's own, else one started here and stopped at the end
// (with the folder it made). One user at a time across every build on the machine, so none stops
// the udevd another one uses. Needs root; `motivo()` says why there is none.
class UdevdDeTeste {
public:
    // Virtual devices every kernel has, of subsystems Nembra never listens to.
    static inline const std::filesystem::path memNull = "/sys/devices/virtual/mem/null/uevent";
    static inline const std::filesystem::path loopback = "/sys/devices/virtual/net/lo/uevent";

    UdevdDeTeste() {
        if (::geteuid() != 0) {
            motivo_ = "needs root, to write uevent files and start udevd";
            return;
        }
        for (const auto& uevent : {memNull, loopback}) {
            if (!std::filesystem::exists(uevent)) {
                motivo_ = "no " + uevent.string() + " here";
                return;
            }
        }
        trava_ = ::open("/tmp/nembra-udevd.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (trava_ < 0 || ::flock(trava_, LOCK_EX) != 0) {
            motivo_ = "cannot take /tmp/nembra-udevd.lock";
            return;
        }
        if (responde()) return;
        const QString udevd = QStringLiteral("/lib/systemd/systemd-udevd");
        if (!std::filesystem::exists(udevd.toStdString())) {
            motivo_ = "no udevd runs and " + udevd.toStdString() + " is missing";
            return;
        }
        havia_ = std::filesystem::exists("/run/udev");
        auto ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("SYSTEMD_LOG_TARGET", "console");  // its complaints to /dev/null, not to the journal
        ambiente.insert("SYSTEMD_LOG_LEVEL", "err");
        udevd_.setProcessEnvironment(ambiente);
        udevd_.setStandardOutputFile(QProcess::nullDevice());
        udevd_.setStandardErrorFile(QProcess::nullDevice());
        // Ends with this process even when it dies before stopping it.
        udevd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        udevd_.start(udevd, {"--resolve-names=never", "--children-max=2"});
        if (!udevd_.waitForStarted(5000)) {
            motivo_ = "cannot start " + udevd.toStdString();
        } else if (!esperarAte([] { return responde(); }, 10000)) {
            motivo_ = "the udevd started does not answer";
        }
    }
    ~UdevdDeTeste() {
        if (udevd_.state() != QProcess::NotRunning) {
            parar(udevd_);
            std::error_code e;
            if (!havia_) std::filesystem::remove_all("/run/udev", e);
        }
        if (trava_ >= 0) ::close(trava_);
    }
    UdevdDeTeste(const UdevdDeTeste&) = delete;
    UdevdDeTeste& operator=(const UdevdDeTeste&) = delete;

    // Empty while udevd runs.
    const std::optional<std::string>& motivo() const { return motivo_; }

    // A "change" written to a device's uevent file: the kernel sends a real event, which udevd
    // passes on to its group after its rules.
    static bool mudar(const std::filesystem::path& uevent) {
        std::ofstream arquivo(uevent);
        arquivo << "change";
        arquivo.flush();
        return static_cast<bool>(arquivo);
    }

    // Every event udevd has taken in has been handled and sent to the group.
    static bool assentar() { return udevadm({"settle", "--timeout=10"}); }

private:
    static bool udevadm(const QStringList& args) {
        return rodarAteOFim(QProcessEnvironment::systemEnvironment(), QStringLiteral("udevadm"), args).has_value();
    }
    static bool responde() { return udevadm({"control", "--ping"}); }

    std::optional<std::string> motivo_;
    int trava_ = -1;
    bool havia_ = true;
    QProcess udevd_;
};
