// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/atualizacoes/busca_qt.hpp"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace plataforma {

namespace {

// How much of an answer waits in memory at most before we read it.
constexpr qint64 tamanhoDoBuffer = 64 * 1024;

}  // namespace

BuscaQt::BuscaQt(std::int64_t limite, int tempoLimiteMs, QObject* pai)
    : QObject(pai), limite_(limite), tempoLimiteMs_(tempoLimiteMs), rede_(new QNetworkAccessManager(this)) {}

BuscaQt::~BuscaQt() {
    // Requests still running end without calling back: their callbacks belong to whoever is
    // destroying us.
    for (QNetworkReply* r : rede_->findChildren<QNetworkReply*>()) {
        r->disconnect(this);
        r->abort();
    }
}

bool BuscaQt::enderecoPermitido(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() != QLatin1String("http")) return false;
    QHostAddress endereco;
    return endereco.setAddress(url.host()) && endereco.isLoopback();
}

void BuscaQt::buscar(const std::string& endereco, std::function<void(const RespostaDaBusca&)> aoTerminar) {
    const QUrl url(QString::fromStdString(endereco), QUrl::StrictMode);
    if (!enderecoPermitido(url)) {
        // Answered on the event loop all the same: callers never see their callback re-entered.
        QTimer::singleShot(0, this, [aoTerminar = std::move(aoTerminar), endereco] {
            aoTerminar(RespostaDaBusca{false, 0, {}, "refused address: " + endereco});
        });
        return;
    }

    QNetworkRequest pedido(url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    pedido.setMaximumRedirectsAllowed(5);
    pedido.setTransferTimeout(tempoLimiteMs_);
    pedido.setRawHeader("Accept", "application/json");
    QNetworkReply* resposta = rede_->get(pedido);
    // Qt keeps whatever arrives until it is read, and reports progress only now and then: an
    // endless answer would fill memory long before the limit is noticed. A small buffer makes
    // the network wait for us; the body is gathered here, and the limit checked on every piece.
    resposta->setReadBufferSize(tamanhoDoBuffer);

    auto terminou = std::make_shared<bool>(false);
    auto corpo = std::make_shared<QByteArray>();
    auto concluir = [resposta, terminou, aoTerminar](RespostaDaBusca r) {
        if (*terminou) return;
        *terminou = true;
        resposta->deleteLater();
        aoTerminar(r);
    };
    // False, with the answer given up, once the body passes the limit.
    auto juntar = [this, resposta, corpo, concluir] {
        while (resposta->bytesAvailable() > 0) {
            const QByteArray pedaco = resposta->read(std::min<qint64>(resposta->bytesAvailable(), tamanhoDoBuffer));
            if (pedaco.isEmpty()) break;
            if (corpo->size() + pedaco.size() > limite_) {
                concluir(RespostaDaBusca{false, resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                         {}, "answer larger than " + std::to_string(limite_) + " bytes"});
                resposta->abort();
                return false;
            }
            corpo->append(pedaco);
        }
        return true;
    };

    // The transfer timeout starts again with every byte: a server that trickles would hold the
    // fetch for ever. The whole answer has the same time.
    auto* prazo = new QTimer(resposta);
    prazo->setSingleShot(true);
    connect(prazo, &QTimer::timeout, this, [this, resposta, concluir] {
        concluir(RespostaDaBusca{false, resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), {},
                                 "no whole answer within " + std::to_string(tempoLimiteMs_) + " ms"});
        resposta->abort();
    });
    prazo->start(tempoLimiteMs_);

    connect(resposta, &QNetworkReply::redirected, this, [resposta](const QUrl& para) {
        if (enderecoPermitido(para)) {
            emit resposta->redirectAllowed();
        } else {
            resposta->abort();
        }
    });
    connect(resposta, &QNetworkReply::readyRead, this, [juntar] { juntar(); });
    connect(resposta, &QNetworkReply::downloadProgress, this, [this, resposta, concluir](qint64, qint64 total) {
        // A declared length over the limit is refused before its body comes.
        if (total > limite_) {
            concluir(RespostaDaBusca{false, resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), {},
                                     "answer larger than " + std::to_string(limite_) + " bytes"});
            resposta->abort();
        }
    });
    connect(resposta, &QNetworkReply::finished, this, [resposta, corpo, concluir, juntar] {
        if (!juntar()) return;
        RespostaDaBusca r;
        r.status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (resposta->error() != QNetworkReply::NoError) {
            r.erro = resposta->errorString().toStdString();
        } else if (r.status < 200 || r.status > 299) {
            r.erro = "HTTP status " + std::to_string(r.status);
        } else {
            r.ok = true;
            r.corpo.assign(corpo->constData(), static_cast<std::size_t>(corpo->size()));
        }
        concluir(std::move(r));
    });
}

}  // namespace plataforma
