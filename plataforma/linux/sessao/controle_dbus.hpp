// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QString>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

#include "plataforma/controle.hpp"
#include "plataforma/linux/sessao/introspeccao_do_controle.hpp"
#include "plataforma/linux/sessao/nomes_do_controle.hpp"

namespace plataforma {

class AplicativoFreedesktop;

// com.sorvane.nembra.Controle beside org.freedesktop.Application, on the application's own
// object and bus name: the methods Ligar(x), LigarAte(x), LigarAteAHora(ii), Desligar(), Alternar(), Segurar(ss),
// Soltar() and DefinirBateriaMinima(i), the read-only
// properties of SituacaoDeControle with one PropertiesChanged per change, and the desktop
// entry's actions through ActivateAction. Each method answers once the lock has: with the error
// `erroDaTrava` and the status sentence when the system refused it. Only this user's programs may call it; it lives as
// long as the application's object. A hold taken with Segurar belongs to the caller's
// connection: it ends with Soltar or when that connection leaves the bus, however it ends.
class ControleDBus : public QDBusAbstractAdaptor, public Controle {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.sorvane.nembra.Controle")
    // resources/linux/com.sorvane.nembra.Controle.xml, made into a string at build time.
    Q_CLASSINFO("D-Bus Introspection", NEMBRA_INTROSPECCAO_DO_CONTROLE)
    Q_PROPERTY(bool Acordado READ acordado)
    Q_PROPERTY(bool Falhou READ falhou)
    Q_PROPERTY(qlonglong Fim READ fim)
    Q_PROPERTY(QString Motivo READ motivo)
    Q_PROPERTY(QString Modo READ modo)
    Q_PROPERTY(QString Texto READ texto)
    Q_PROPERTY(int BateriaMinima READ bateriaMinima)
    Q_PROPERTY(bool BateriaBaixa READ bateriaBaixa)
public:
    static constexpr const char* interface = "com.sorvane.nembra.Controle";
    // The actions ActivateAction knows: "ligar" takes seconds as Ligar does (none: until turned
    // off); the others take nothing.
    static constexpr const char* acaoLigar = "ligar";
    static constexpr const char* acaoLigar30Min = "ligar-30-min";
    static constexpr const char* acaoDesligar = "desligar";
    static constexpr const char* acaoAlternar = "alternar";
    // Ligar's error when the system would not hold the machine awake.
    static constexpr const char* erroDaTrava = NomesDoControle::erroDaTrava.data();

    // Joins `aplicativo` (which owns the result) and takes over its actions.
    ControleDBus(AplicativoFreedesktop& aplicativo, PedidosDeControle pedidos, SituacaoDeControle inicial);

    void publicar(const SituacaoDeControle& situacao) override;

    bool acordado() const { return situacao_.acordado; }
    bool falhou() const { return situacao_.falhou; }
    qlonglong fim() const { return situacao_.fimEmMs; }
    QString motivo() const { return QString::fromStdString(situacao_.motivo); }
    QString modo() const { return QString::fromStdString(situacao_.modo); }
    QString texto() const { return QString::fromStdString(situacao_.texto); }
    int bateriaMinima() const { return situacao_.bateriaMinima; }
    bool bateriaBaixa() const { return situacao_.bateriaBaixa; }

public slots:
    // The call's message comes last: an adaptor has no QDBusContext of its own.
    void Ligar(qlonglong segundos, const QDBusMessage& chamada);
    void Desligar(const QDBusMessage& chamada);
    void Alternar(const QDBusMessage& chamada);
    // A timed session until that instant, Unix milliseconds.
    void LigarAte(qlonglong fimEmMs, const QDBusMessage& chamada);
    // Until the next time the local clock shows hora:minuto, kept on the wall clock.
    void LigarAteAHora(int hora, int minuto, const QDBusMessage& chamada);
    // `modo`: "telaAcesa", "macLigado", or "" for the preferences' mode.
    void Segurar(const QString& nome, const QString& modo, const QDBusMessage& chamada);
    void Soltar(const QDBusMessage& chamada);
    // 0 turns the battery guard off; otherwise 5 to 50 percent.
    void DefinirBateriaMinima(int nivel, const QDBusMessage& chamada);

private:
    bool chamadaDoUsuario(const QDBusMessage& chamada);
    // The caller check, then whether this copy takes the request at all (refused when not).
    bool atende(bool temPedido, const QDBusMessage& chamada);
    void recusar(const QDBusMessage& chamada, QDBusError::ErrorType tipo, const QString& motivo);
    std::optional<QString> acionar(const QString& nome, const QVariantList& parametro);
    // `pedeAcordado`: the call asks for the machine awake, which the battery guard refuses.
    void responderComATrava(const QDBusMessage& chamada, bool pedeAcordado = false);
    void responderAsEsperas();

    AplicativoFreedesktop& aplicativo_;
    PedidosDeControle pedidos_;
    SituacaoDeControle situacao_;
    // Calls whose answer waits for the lock's.
    std::vector<std::pair<QDBusMessage, bool>> esperando_;
    // The connections that hold the machine awake through Segurar.
    QDBusServiceWatcher donos_;
};

}  // namespace plataforma
