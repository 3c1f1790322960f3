// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// An HTTP server on 127.0.0.1, on a thread of its own, whose one answer announces a large body
// and then sends it one byte at a time, every `intervalo`, until the client hangs up or the
// server goes: a transfer that never stalls long enough for a timeout between bytes.
class FeedAGotas {
public:
    explicit FeedAGotas(std::chrono::milliseconds intervalo) : intervalo_(intervalo) {
        escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(escuta_, 4) != 0 ||
            ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
            return;
        }
        porta_ = ntohs(a.sin_port);
        fio_ = std::thread([this] { servir(); });
    }
    ~FeedAGotas() {
        parar_ = true;
        if (fio_.joinable()) fio_.join();
        ::close(escuta_);
    }
    FeedAGotas(const FeedAGotas&) = delete;
    FeedAGotas& operator=(const FeedAGotas&) = delete;

    std::string endereco() const { return "http://127.0.0.1:" + std::to_string(porta_) + "/feed.json"; }
    // Whether a client is connected and being fed.
    bool servindo() const { return servindo_; }

private:
    // Waits for `evento` on `fd` at most `ms`, looking at the stop flag now and then.
    bool esperar(int fd, short evento, int ms) const {
        for (int passado = 0; passado < ms && !parar_; passado += 50) {
            pollfd p{fd, evento, 0};
            const int r = ::poll(&p, 1, 50);
            if (r == 1) return (p.revents & evento) != 0;
            if (r < 0) return false;
        }
        return false;
    }

    void servir() {
        if (!esperar(escuta_, POLLIN, 60000)) return;
        const int s = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) return;
        std::string pedido;
        char b[4096];
        while (pedido.find("\r\n\r\n") == std::string::npos && esperar(s, POLLIN, 20000)) {
            const ssize_t n = ::recv(s, b, sizeof b, 0);
            if (n <= 0) break;
            pedido.append(b, static_cast<std::size_t>(n));
        }
        const std::string cabecalho =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n";
        bool vivo = ::send(s, cabecalho.data(), cabecalho.size(), MSG_NOSIGNAL) > 0;
        servindo_ = vivo;
        while (vivo && !parar_) {
            // The client hanging up shows as the socket turning readable with nothing to read.
            if (esperar(s, POLLIN, static_cast<int>(intervalo_.count()))) {
                if (::recv(s, b, sizeof b, MSG_DONTWAIT) <= 0) break;
            }
            vivo = ::send(s, " ", 1, MSG_NOSIGNAL) == 1;
        }
        servindo_ = false;
        ::close(s);
    }

    std::chrono::milliseconds intervalo_;
    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<bool> servindo_{false};
    std::thread fio_;
};
