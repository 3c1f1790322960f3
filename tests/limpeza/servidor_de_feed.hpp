// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// An HTTP server on 127.0.0.1 that answers every request with the same raw bytes (status line,
// headers and body), or closes the connection without a word when the answer is empty.
class ServidorDeFeed {
public:
    // Port 0 lets the system pick a free port, so several servers can run side by side; endereco()
    // reads the chosen one back. All work is done in signal handlers, so nothing is answered
    // unless an event loop runs.
    ServidorDeFeed() {
        servidor_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // drained until it gives null.
            while (QTcpSocket* s = servidor_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    pedido_ += s->readAll();
                    // A request can arrive in pieces; nothing is counted or answered until the
                    // blank line that ends its headers.
                    if (!pedido_.contains("\r\n\r\n")) return;
                    ++pedidos;
                    // From "GET /feed.json HTTP/1.1" the second word is "/feed.json"; value(1)
                    // gives an empty array when there is none.
                    caminhos.push_back(pedido_.split(' ').value(1));
                    pedido_.clear();
                    const QByteArray r = respostaPara(caminhos.back());
                    if (!r.isEmpty()) s->write(r);
                    // Bytes still waiting to be written go out before the socket closes.
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    QString endereco(const QString& caminho = QStringLiteral("/feed.json")) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(servidor_.serverPort()).arg(caminho);
    }

    // Each line in `cabecalhos` must end with its own "\r\n", since the blank line before the body
    // follows directly.
    static QByteArray http(int status, const QByteArray& corpo, const QByteArray& cabecalhos = {}) {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
               QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n" + cabecalhos + "\r\n" + corpo;
    }

    QByteArray resposta;  // for every path but those in `outras`
    // May be left unset; an empty result falls back to `resposta`.
    std::function<QByteArray(const QByteArray& caminho)> outras;
    int pedidos = 0;
    QList<QByteArray> caminhos;

private:
    QByteArray respostaPara(const QByteArray& caminho) const {
        if (outras) {
            const QByteArray r = outras(caminho);
            if (!r.isEmpty()) return r;
        }
        return resposta;
    }

    QTcpServer servidor_;
    QByteArray pedido_;
};
