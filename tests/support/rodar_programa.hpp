// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

// A program run to its end in `ambiente`; its standard output, or none when it failed or took
// longer than `limiteMs`.
inline std::optional<QString> rodarAteOFim(const QProcessEnvironment& ambiente, const QString& programa,
                                           const QStringList& args, int limiteMs = 10000) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(programa, args);
    if (!p.waitForFinished(limiteMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// How a program ended and what it wrote: its exit code (-1 when it crashed or did not end within
// the limit, which also kills it), its standard output and its errors.
struct SaidaDoPrograma {
    int codigo = -1;
    QString saida, erros;
    bool operator==(const SaidaDoPrograma&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const SaidaDoPrograma& s) {
    return o << "exit " << s.codigo << ", out «" << s.saida.toStdString() << "», err «" << s.erros.toStdString() << "»";
}

inline SaidaDoPrograma rodarComSaida(const QProcessEnvironment& ambiente, const QString& programa,
                                     const QStringList& args, int limiteMs = 60000) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(programa, args);
    SaidaDoPrograma s;
    if (!p.waitForFinished(limiteMs)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.saida = QString::fromUtf8(p.readAllStandardOutput());
    s.erros = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// What `comando` (a bundle's executable, as the test reaches it, and whatever runs it) says of
// the running copy with `status --json`; none when that failed.
inline std::optional<QJsonObject> situacaoDoNembra(const QProcessEnvironment& ambiente, QStringList comando) {
    const QString programa = comando.takeFirst();
    const auto saida = rodarAteOFim(ambiente, programa, comando + QStringList{"status", "--json"});
    if (!saida) return std::nullopt;
    return QJsonDocument::fromJson(saida->toUtf8()).object();
}

// The whole screen of the display in `ambiente`, kept in `arquivo`; null when it could not be taken.
inline QImage capturarTela(const QProcessEnvironment& ambiente, const QString& arquivo) {
    if (!rodarAteOFim(ambiente, QStringLiteral("import"), {"-window", "root", arquivo})) return {};
    return QImage(arquivo).convertToFormat(QImage::Format_RGB32);
}
