// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/pacote/tarefas_linux.hpp"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

namespace plataforma {

namespace {

// Runs other programs through QProcess, either let go on their own or awaited for their output.
// Program and arguments travel as separate strings, so no shell splits or expands them, and the
// child reads from the null device. iniciar is the yes-or-no form of iniciarOuErro.
QStringList lista(const std::vector<std::string>& argumentos) {
    QStringList l;
    for (const auto& a : argumentos) l << QString::fromStdString(a);
    return l;
}

}  // namespace

bool TarefasLinux::iniciar(const std::string& programa, const std::vector<std::string>& argumentos) {
    return !iniciarOuErro(programa, argumentos).has_value();
}

std::optional<std::string> TarefasLinux::iniciarOuErro(const std::string& programa,
                                                       const std::vector<std::string>& argumentos) {
    QProcess p;
    p.setProgram(QString::fromStdString(programa));
    p.setArguments(lista(argumentos));
    p.setStandardInputFile(QProcess::nullDevice());
    // A detached child lives on after `p` is destroyed.
    if (p.startDetached()) return std::nullopt;
    return p.errorString().toStdString();
}

std::optional<Tarefas::Resultado> TarefasLinux::executar(const std::string& programa,
                                                         const std::vector<std::string>& argumentos,
                                                         std::chrono::milliseconds limite) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QString::fromStdString(programa), lista(argumentos));
    // The limit counts once for the start and again for the run.
    if (!p.waitForStarted(static_cast<int>(limite.count()))) return std::nullopt;
    if (!p.waitForFinished(static_cast<int>(limite.count()))) {
        p.kill();
        // Gives the killed child time to be reaped before `p` is destroyed.
        p.waitForFinished(1000);
        return std::nullopt;
    }
    // A child ended by a crash gives no result, while a non-zero exit code is still one.
    if (p.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return Resultado{p.exitCode(), p.readAllStandardOutput().toStdString()};
}

long TarefasLinux::processo() const { return static_cast<long>(QCoreApplication::applicationPid()); }

}  // namespace plataforma
