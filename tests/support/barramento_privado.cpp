// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/barramento_privado.hpp"

#include <QDBusConnection>
#include <QFile>
#include <stdexcept>

// Runs a dbus-daemon as a child process for as long as the object lives. The two shorter
// constructors delegate to the third, which writes a configuration into a temporary folder, starts
// the daemon on it and waits for the address it prints. That address is the state conectar relies
// on, so a constructed object is ready for connections. The destructor stops the process before
// the folder goes away.
BarramentoPrivado::BarramentoPrivado() : BarramentoPrivado(QString()) {}

BarramentoPrivado::BarramentoPrivado(const QString& pastaDeServicos) : BarramentoPrivado(pastaDeServicos, false) {}

BarramentoPrivado::BarramentoPrivado(const QString& pastaDeServicos, bool deTodosOsUsuarios)
    : daemon_(std::make_unique<QProcess>()) {
    if (!pasta_.isValid()) throw std::runtime_error("no temporary folder for the test bus");
    const QString config = pasta_.filePath("bus.conf");
    QFile arquivo(config);
    if (!arquivo.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the test bus config");
    // The three values go into one arg() call, which replaces the markers in a single pass, so a
    // percent sign in a path is not taken for another marker.
    arquivo.write(QStringLiteral(
                      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                      "<busconfig>\n"
                      "  <type>session</type>\n"
                      "  <listen>%1</listen>\n"
                      "  <auth>EXTERNAL</auth>\n"
                      "%2"
                      "  <policy context=\"default\">\n"
                      "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                      "    <allow eavesdrop=\"true\"/>\n"
                      "    <allow own=\"*\"/>\n"
                      "%3"
                      "  </policy>\n"
                      "</busconfig>\n")
                      .arg(// An abstract socket has no folder for other users to be kept out of.
                           deTodosOsUsuarios ? QStringLiteral("unix:tmpdir=/tmp") : QStringLiteral("unix:dir=") + pasta_.path(),
                           pastaDeServicos.isEmpty()
                               ? QString()
                               : QStringLiteral("  <servicedir>%1</servicedir>\n").arg(pastaDeServicos.toHtmlEscaped()),
                           deTodosOsUsuarios ? QStringLiteral("    <allow user=\"*\"/>\n") : QString())
                      .toUtf8());
    // Flushes the buffered text to disk before the daemon reads it.
    arquivo.close();

    daemon_->setProgram("dbus-daemon");
    // With --nofork the daemon stays the direct child that daemon_ can signal, and --print-address
    // sends the address to the output read below.
    daemon_->setArguments({"--config-file=" + config, "--nofork", "--nopidfile", "--print-address"});
    daemon_->start();
    if (!daemon_->waitForStarted(5000)) throw std::runtime_error("dbus-daemon did not start");
    // A read may bring only part of a line, so this loops until a full one is there. The five
    // seconds apply to each wait.
    while (!daemon_->canReadLine()) {
        if (!daemon_->waitForReadyRead(5000)) throw std::runtime_error("dbus-daemon printed no address");
    }
    endereco_ = QString::fromUtf8(daemon_->readLine()).trimmed();
}

BarramentoPrivado::~BarramentoPrivado() {
    daemon_->terminate();
    // After kill, the second wait lets the child be collected before QProcess is destroyed.
    if (!daemon_->waitForFinished(2000)) {
        daemon_->kill();
        daemon_->waitForFinished(2000);
    }
}

QDBusConnection BarramentoPrivado::conectar(const QString& nome) const {
    // Qt keeps connections by name across the process, so a name already in use gives back the
    // existing connection.
    return QDBusConnection::connectToBus(endereco_, nome);
}
