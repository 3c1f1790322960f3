// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/atualizacoes/busca_por_ajudante.hpp"

#include <unistd.h>

#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <memory>

namespace plataforma {

namespace {

// Room for the header line beside the body.
constexpr std::int64_t folgaDoCabecalho = 4096;
// The helper has its own timeout; this one only catches a helper that hangs past it.
int prazoDoAjudante(int tempoLimiteMs) { return tempoLimiteMs + tempoLimiteMs / 10 + 1000; }

}  // namespace

BuscaPorAjudante::BuscaPorAjudante(std::filesystem::path programa, std::int64_t limite, int tempoLimiteMs,
                                   QObject* pai)
    : QObject(pai), programa_(std::move(programa)), limite_(limite), tempoLimiteMs_(tempoLimiteMs) {}

BuscaPorAjudante::~BuscaPorAjudante() {
    // Requests still running end without calling back: their callbacks belong to whoever is
    // destroying us.
    for (QProcess* p : findChildren<QProcess*>()) {
        // Disconnected before the kill, since waitForFinished can emit signals and would otherwise
        // run the handlers during destruction. The wait, at most a second for each helper, lets
        // the killed process be collected.
        p->disconnect(this);
        p->kill();
        p->waitForFinished(1000);
    }
}

// "ok 200", a newline and "{}" give status 200 and the body "{}"; "erro 404 not found" with its
// newline gives status 404 and the reason "not found". Only the first newline splits, so the body
// keeps its own.
RespostaDaBusca BuscaPorAjudante::ler(const std::string& saida) {
    const auto fim = saida.find('\n');
    if (fim == std::string::npos) return {false, 0, {}, "the fetch helper gave no answer"};
    const std::string cabecalho = saida.substr(0, fim);
    RespostaDaBusca r;
    const auto espaco = cabecalho.find(' ');
    const std::string veredito = cabecalho.substr(0, espaco);
    std::string resto = espaco == std::string::npos ? std::string() : cabecalho.substr(espaco + 1);
    const auto depoisDoStatus = resto.find(' ');
    try {
        // A status that is missing, not a number or too large makes stoi throw, so all three end
        // in the same answer.
        r.status = std::stoi(resto.substr(0, depoisDoStatus));
    } catch (...) {
        return {false, 0, {}, "the fetch helper's answer is not understood"};
    }
    if (veredito == "ok") {
        r.ok = true;
        r.corpo = saida.substr(fim + 1);
    } else if (veredito == "erro") {
        // The reason is optional and may contain spaces: everything after the status belongs to
        // it.
        r.erro = depoisDoStatus == std::string::npos ? "failed" : resto.substr(depoisDoStatus + 1);
    } else {
        return {false, 0, {}, "the fetch helper's answer is not understood"};
    }
    return r;
}

void BuscaPorAjudante::buscar(const std::string& endereco, std::function<void(const RespostaDaBusca&)> aoTerminar) {
    auto* processo = new QProcess(this);
    // The handlers below hold copies of these pointers, so they gather into one buffer and share
    // one flag. Whichever ending comes first answers; the others find the flag set and do nothing.
    auto saida = std::make_shared<std::string>();
    auto terminou = std::make_shared<bool>(false);
    // Queued, so an answer never comes from inside this call, even when the helper cannot start.
    auto concluir = [processo, terminou, aoTerminar = std::move(aoTerminar)](const RespostaDaBusca& r) {
        if (*terminou) return;
        *terminou = true;
        // Cut off before the kill, so that ending the helper here does not bring in a second
        // result. The kill matters for an oversized answer or a missed deadline, where the helper
        // is still running.
        processo->disconnect();
        if (processo->state() != QProcess::NotRunning) {
            processo->kill();
            processo->waitForFinished(1000);
        }
        // Deferred, because this runs inside a signal of the process or of its timer. The callback
        // comes last, when the request is already wound up.
        processo->deleteLater();
        aoTerminar(r);
    };

    // With the default limit this is 1 048 576 + 4096 = 1 052 672 bytes for header and body
    // together.
    const std::int64_t maximo = limite_ + folgaDoCabecalho;
    connect(processo, &QProcess::readyReadStandardOutput, this, [processo, saida, maximo, concluir, this] {
        const QByteArray pedaco = processo->readAllStandardOutput();
        saida->append(pedaco.constData(), static_cast<std::size_t>(pedaco.size()));
        if (static_cast<std::int64_t>(saida->size()) > maximo) {
            concluir({false, 0, {}, "answer larger than " + std::to_string(limite_) + " bytes"});
        }
    });
    connect(
        processo, &QProcess::finished, this,
        [processo, saida, concluir](int codigo, QProcess::ExitStatus como) {
            // Output may still be waiting in the pipe when the helper ends; it has to be joined
            // before the answer is parsed.
            const QByteArray resto = processo->readAllStandardOutput();
            saida->append(resto.constData(), static_cast<std::size_t>(resto.size()));
            // A crash or a nonzero exit code discards the output, even if it holds a complete
            // header.
            if (como != QProcess::NormalExit || codigo != 0) {
                concluir({false, 0, {}, "the fetch helper ended with status " + std::to_string(codigo)});
            } else {
                concluir(ler(*saida));
            }
        },
        Qt::QueuedConnection);
    connect(
        processo, &QProcess::errorOccurred, this,
        [concluir](QProcess::ProcessError erro) {
            // A process that fails to start never emits finished, so it is answered here. After a
            // crash finished does come, and the handler above deals with it.
            if (erro == QProcess::FailedToStart) concluir({false, 0, {}, "the fetch helper did not start"});
        },
        Qt::QueuedConnection);
    auto* prazo = new QTimer(processo);
    prazo->setSingleShot(true);
    connect(prazo, &QTimer::timeout, this, [concluir] { concluir({false, 0, {}, "the fetch helper took too long"}); });
    // The default 30000 ms gives the helper 30000 + 3000 + 1000 = 34000 ms. The timer is a child
    // of the process object and goes away with it.
    prazo->start(prazoDoAjudante(tempoLimiteMs_));

    processo->setProcessChannelMode(QProcess::SeparateChannels);
    // Standard output carries the answer alone; errors are discarded, and the helper finds its
    // input already at its end.
    processo->setStandardErrorFile(QProcess::nullDevice());
    processo->setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Set in a copy of the environment, so only the helper sees it.
    ambiente.insert(QString::fromLatin1(variavelDoPai), QString::number(::getpid()));
    processo->setProcessEnvironment(ambiente);
    // The arguments are positional (address, byte limit, timeout in milliseconds) and reach the
    // program directly, without a shell to interpret the address.
    processo->start(QString::fromStdString(programa_.string()),
                    {QString::fromStdString(endereco), QString::number(limite_), QString::number(tempoLimiteMs_)});
}

}  // namespace plataforma
