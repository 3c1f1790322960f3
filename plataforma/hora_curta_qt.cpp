// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/hora_curta_qt.hpp"

#include <QDateTime>
#include <cmath>
#include <vector>

namespace plataforma {

namespace {

// One piece of a time format: a field (a run of one letter) or the text between fields.
struct Peca {
    QString texto;
    bool campo = false;
    bool citada = false;  // quoted text, which is never a separator to drop
};

std::vector<Peca> pecas(const QString& formato) {
    std::vector<Peca> lista;
    auto acrescentar = [&lista](QString texto, bool campo, bool citada) {
        if (!campo && !citada && !lista.empty() && !lista.back().campo && !lista.back().citada) {
            lista.back().texto += texto;
        } else {
            lista.push_back({std::move(texto), campo, citada});
        }
    };
    for (qsizetype i = 0; i < formato.size();) {
        const QChar c = formato.at(i);
        if (c == u'\'') {
            // Up to the closing quote; "''" inside stands for one quote.
            qsizetype fim = i + 1;
            while (fim < formato.size()) {
                if (formato.at(fim) == u'\'') {
                    if (fim + 1 < formato.size() && formato.at(fim + 1) == u'\'') {
                        fim += 2;
                        continue;
                    }
                    break;
                }
                ++fim;
            }
            fim = std::min(fim + 1, formato.size());
            acrescentar(formato.mid(i, fim - i), false, true);
            i = fim;
        } else if (c.isLetter()) {
            qsizetype fim = i;
            while (fim < formato.size() && formato.at(fim) == c) ++fim;
            acrescentar(formato.mid(i, fim - i), true, false);
            i = fim;
        } else {
            acrescentar(QString(c), false, false);
            ++i;
        }
    }
    return lista;
}

bool ehDeSegundos(const Peca& p) { return p.campo && (p.texto.front() == u's' || p.texto.front() == u'z'); }

}  // namespace

HoraCurtaQt::HoraCurtaQt(QLocale local, QTimeZone fuso)
    : local_(std::move(local)), fuso_(std::move(fuso)), formato_(semSegundos(local_.timeFormat(QLocale::ShortFormat))) {}

HoraCurtaQt::HoraCurtaQt(QLocale local)
    : local_(std::move(local)), formato_(semSegundos(local_.timeFormat(QLocale::ShortFormat))) {}

HoraCurtaQt HoraCurtaQt::atual() { return HoraCurtaQt(QLocale()); }

QString HoraCurtaQt::semSegundos(const QString& formato) {
    std::vector<Peca> lista = pecas(formato);
    for (std::size_t i = 0; i < lista.size();) {
        if (!ehDeSegundos(lista[i])) {
            ++i;
            continue;
        }
        // The separator before the field goes with it ("HH:mm:ss"); for a first field, the one
        // after it.
        std::size_t inicio = i, fim = i + 1;
        if (i > 0 && !lista[i - 1].campo && !lista[i - 1].citada) {
            inicio = i - 1;
        } else if (fim < lista.size() && !lista[fim].campo && !lista[fim].citada) {
            ++fim;
        }
        lista.erase(lista.begin() + static_cast<std::ptrdiff_t>(inicio), lista.begin() + static_cast<std::ptrdiff_t>(fim));
        i = inicio;
    }
    QString saida;
    for (const Peca& p : lista) saida += p.texto;
    return saida;
}

std::string HoraCurtaQt::formatar(double instante) const {
    // Seconds are not shown, so the instant is cut to its millisecond, never rounded up.
    const double ms = std::floor(instante * 1000.0);
    const qint64 milissegundos = std::isfinite(ms) && std::fabs(ms) < 9.0e15 ? static_cast<qint64>(ms) : 0;
    const QDateTime momento = QDateTime::fromMSecsSinceEpoch(milissegundos, fuso_ ? *fuso_ : QTimeZone::systemTimeZone());
    return local_.toString(momento.time(), formato_).toStdString();
}

}  // namespace plataforma
