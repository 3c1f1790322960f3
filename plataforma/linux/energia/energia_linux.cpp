// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/energia/energia_linux.hpp"

#include <QDBusMessage>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "plataforma/linux/energia/gnome_session.hpp"
#include "plataforma/linux/energia/logind.hpp"
#include "plataforma/linux/energia/portal.hpp"
#include "plataforma/linux/energia/powerdevil.hpp"
#include "plataforma/linux/energia/protetor_de_tela.hpp"
#include "plataforma/linux/energia/segurador.hpp"

namespace plataforma {

using energia::Segurador;

namespace {

// How the log says a hold was checked: `nomes` are the parts' names, in the order of `partes`.
QString conferencia(const QStringList& nomes, const std::vector<QPointer<Segurador>>& partes) {
    QStringList com, sem;
    for (std::size_t i = 0; i < partes.size(); ++i)
        (partes[i]->conferido() ? com : sem) << nomes[static_cast<qsizetype>(i)];
    if (sem.isEmpty()) return QStringLiteral("conferido");
    if (com.isEmpty()) return QStringLiteral("sem conferência");
    return QStringLiteral("conferido no ") + com.join(QStringLiteral(", ")) + QStringLiteral("; sem conferência: ") +
           sem.join(QStringLiteral(", "));
}

}  // namespace

struct EnergiaLinux::Parte {
    QString nome;  // for the log
    std::function<std::unique_ptr<Segurador>()> fazer;
};

struct EnergiaLinux::Rota {
    std::vector<Parte> partes;
    QStringList nomes() const {
        QStringList n;
        for (const Parte& p : partes) n << p.nome;
        return n;
    }
    // For the log: "ScreenSaver + logind idle+sleep".
    QString nome() const { return nomes().join(QStringLiteral(" + ")); }
};

struct EnergiaLinux::Assercao {
    std::uint32_t id;
    bool tela;
    QString nome;
    AoResponder aoResponder;
    std::vector<Rota> rotas;
    std::size_t rota = 0;                     // the route being tried or held
    std::size_t parte = 0;                    // its part being asked for
    std::int32_t ultimoCodigo = recusada;     // the last refusal's
    std::vector<QPointer<Segurador>> partes;  // what it holds or asks for so far
    bool perdida = false;                     // lost once: the next loss is final
    // Moves on whenever what was asked for is given up: answers to an older ask find nobody.
    std::uint64_t vez = 0;
    QStringList tentativas;  // what each route refused, for the log
};

EnergiaLinux::EnergiaLinux(QDBusConnection sessao, QDBusConnection sistema, Opcoes opcoes)
    : sessao_(std::move(sessao)), sistema_(std::move(sistema)), opcoes_(std::move(opcoes)) {}

EnergiaLinux::~EnergiaLinux() = default;  // the holders go with contexto_, releasing what they hold

std::uint32_t EnergiaLinux::criarAsseracao(std::string_view tipo, std::uint32_t nivel, std::string_view nome,
                                           AoResponder aoResponder) {
    while (proximoId_ == 0 || assercoes_.contains(proximoId_)) ++proximoId_;
    const std::uint32_t id = proximoId_++;
    const bool tela = tipo == "PreventUserIdleDisplaySleep";
    if (nivel != 255 || (!tela && tipo != "PreventUserIdleSystemSleep")) {
        aoResponder(id, Veredito{nivel != 255 ? nivelInvalido : tipoDesconhecido, {}});
        return id;
    }

    auto a = std::make_shared<Assercao>();
    a->id = id;
    a->tela = tela;
    a->nome = QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size()));
    a->aoResponder = std::move(aoResponder);
    assercoes_.emplace(id, a);
    olhar(a);
    return id;
}

void EnergiaLinux::liberarAsseracao(std::uint32_t id) {
    const auto achada = assercoes_.find(id);
    if (achada == assercoes_.end()) return;
    const Ponteiro a = achada->second;
    assercoes_.erase(achada);
    soltarPartes(*a);
}

// Which services are there decides the routes: a desktop's own service where it runs, logind
// elsewhere, the portal only from a sandbox.
std::vector<EnergiaLinux::Rota> EnergiaLinux::rotas(const Ponteiro& a, const QStringList& nomes, bool logind) const {
    const energia::Contexto c{sessao_,
                              sistema_,
                              opcoes_.idDoApp,
                              a->nome,
                              static_cast<int>(opcoes_.espera.count()),
                              static_cast<int>(opcoes_.esperaDaConferencia.count()),
                              contexto_.get()};
    const bool tela = a->tela;
    const bool protetor = nomes.contains(energia::ProtetorDeTela::servico);
    const Parte doProtetor{QStringLiteral("ScreenSaver"), [c] { return energia::ProtetorDeTela::segurador(c); }};
    std::vector<Rota> r;
    if (nomes.contains(energia::PowerDevil::servico)) {
        using namespace energia::PowerDevil;
        const uint politicas = tela ? mudarTela | interromperSessao : interromperSessao;
        Rota rota{{Parte{tela ? QStringLiteral("PowerDevil 4+1") : QStringLiteral("PowerDevil 1"),
                         [c, politicas] { return segurador(c, politicas); }}}};
        if (tela && protetor) rota.partes.push_back(doProtetor);  // keeps the screen locker away
        r.push_back(std::move(rota));
    }
    if (nomes.contains(energia::GnomeSession::servico)) {
        using namespace energia::GnomeSession;
        const uint bandeiras = tela ? ocioso | suspender : suspender;
        r.push_back(Rota{{Parte{QStringLiteral("gnome-session %1").arg(bandeiras),
                                [c, bandeiras] { return segurador(c, bandeiras); }}}});
    }
    if (logind) {
        const QString oQue = tela ? QStringLiteral("idle:sleep") : QStringLiteral("sleep");
        Rota rota;
        if (tela && protetor) rota.partes.push_back(doProtetor);  // for screen savers that do not ask logind
        rota.partes.push_back(Parte{tela ? QStringLiteral("logind idle+sleep") : QStringLiteral("logind sleep"),
                                    [c, oQue] { return std::make_unique<energia::Logind>(c, oQue); }});
        r.push_back(std::move(rota));
    }
    if (opcoes_.naCaixaDeAreia) {
        using energia::Portal;
        const uint bandeiras = tela ? Portal::ocioso | Portal::suspender : Portal::suspender;
        const int espera = static_cast<int>(opcoes_.esperaDoPortal.count());
        r.push_back(Rota{{Parte{QStringLiteral("portal %1").arg(bandeiras),
                                [c, bandeiras, espera] { return std::make_unique<Portal>(c, bandeiras, espera); }}}});
    }
    return r;
}

// Two questions that activate nothing: the names owned on the session bus, and whether logind
// is on the system bus.
void EnergiaLinux::olhar(const Ponteiro& a) {
    const std::uint64_t vez = a->vez;
    struct Visto {
        QStringList nomes;
        bool logind = false;
        int faltam = 2;
    };
    auto visto = std::make_shared<Visto>();
    auto* olhador = new QObject(contexto_.get());
    auto pronto = [this, a, vez, visto, olhador] {
        if (--visto->faltam > 0) return;
        olhador->deleteLater();
        if (vez != a->vez) return;
        a->rotas = rotas(a, visto->nomes, visto->logind);
        a->rota = 0;
        tentar(a);
    };
    auto perguntar = [this, olhador](QDBusConnection& barramento, const QString& metodo, const QVariantList& args,
                                     std::function<void(const QDBusMessage&)> aoResponder) {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"), metodo);
        m.setArguments(args);
        energia::chamarSemAtivar(barramento, m, static_cast<int>(opcoes_.espera.count()), olhador,
                                 std::move(aoResponder));
    };
    auto valido = [](const QDBusMessage& r) {
        return r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty();
    };
    perguntar(sessao_, QStringLiteral("ListNames"), {}, [visto, pronto, valido](const QDBusMessage& r) {
        if (valido(r)) visto->nomes = r.arguments().first().toStringList();
        pronto();
    });
    perguntar(sistema_, QStringLiteral("NameHasOwner"), {energia::Logind::servico},
              [visto, pronto, valido](const QDBusMessage& r) {
                  visto->logind = valido(r) && r.arguments().first().toBool();
                  pronto();
              });
}

void EnergiaLinux::tentar(const Ponteiro& a) {
    if (a->rota >= a->rotas.size()) {
        // Out of routes, or nothing holds again after a loss: the assertion is spent.
        assercoes_.erase(a->id);
        const bool nenhuma = a->rotas.empty();
        if (nenhuma) a->tentativas << QStringLiteral("no service that holds it (PowerDevil, gnome-session, logind)");
        responder(a, Veredito{nenhuma ? semServico : a->ultimoCodigo,
                              a->tentativas.join(QStringLiteral("; ")).toStdString()});
        return;
    }
    a->parte = 0;
    pedirParte(a);
}

void EnergiaLinux::pedirParte(const Ponteiro& a) {
    const std::uint64_t vez = a->vez;
    std::unique_ptr<Segurador> feito = a->rotas[a->rota].partes[a->parte].fazer();
    Segurador* parte = feito.release();
    parte->setParent(contexto_.get());
    a->partes.emplace_back(parte);
    parte->pedir(
        [this, a, vez](std::int32_t codigo, const QString& porque) {
            if (vez != a->vez) return;
            if (codigo == criada) return parteSegura(a);
            parteRecusada(a, codigo, porque);
        },
        [this, a, vez](const QString& porque) {
            if (vez != a->vez) return;
            rotaPerdida(a, porque);
        });
}

void EnergiaLinux::parteSegura(const Ponteiro& a) {
    const Rota& rota = a->rotas[a->rota];
    if (++a->parte < rota.partes.size()) return pedirParte(a);
    a->tentativas.clear();
    responder(
        a, Veredito{criada, (rota.nome() + QStringLiteral(", ") + conferencia(rota.nomes(), a->partes)).toStdString()});
}

void EnergiaLinux::parteRecusada(const Ponteiro& a, std::int32_t codigo, const QString& porque) {
    soltarPartes(*a);
    a->tentativas << a->rotas[a->rota].nome() + QStringLiteral(": ") + porque;
    a->ultimoCodigo = codigo;
    ++a->rota;
    tentar(a);
}

void EnergiaLinux::rotaPerdida(const Ponteiro& a, const QString& porque) {
    soltarPartes(*a);
    const bool jaTentou = a->perdida;
    a->perdida = true;
    a->tentativas = {a->rotas[a->rota].nome() + QStringLiteral(": lost, ") + porque};
    a->ultimoCodigo = recusada;
    if (jaTentou) {
        a->rota = a->rotas.size();
        return tentar(a);
    }
    olhar(a);  // once more, from what the buses offer now
}

void EnergiaLinux::soltarPartes(Assercao& a) {
    ++a.vez;
    // Given back now, deleted later: the part that reports may be on the stack.
    for (const QPointer<Segurador>& p : a.partes) {
        if (!p) continue;
        p->soltar();
        p->deleteLater();
    }
    a.partes.clear();
}

void EnergiaLinux::responder(const Ponteiro& a, const Veredito& veredito) {
    // The answer may release or ask again: it gets a copy, and nothing here is touched after.
    const AoResponder aoResponder = a->aoResponder;
    aoResponder(a->id, veredito);
}

}  // namespace plataforma
