// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/um_so_aberto.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "plataforma/ambiente.hpp"
#include "plataforma/pacote.hpp"
#include "sorvkit/diario.hpp"

namespace sorvkit::UmSoAberto {

std::vector<std::int32_t> paraFechar(std::int32_t eu, const std::vector<std::int32_t>& abertos) {
    std::vector<std::int32_t> alvos;
    std::copy_if(abertos.begin(), abertos.end(), std::back_inserter(alvos), [eu](std::int32_t p) { return p != eu; });
    return alvos;
}

bool emProva(const std::vector<std::string>& nomes) {
    return std::any_of(nomes.begin(), nomes.end(), [](const std::string& n) {
        return n.find("AUTOTEST") != std::string::npos || n.find("PROVA") != std::string::npos;
    });
}

void fecharCopiasAntigas(const Contexto& c, plataforma::AplicativosAbertos& abertos, const Espera& espera) {
    if (std::filesystem::path(c.caminhoDoPacote).extension() != ".app") return;
    if (!c.identificador || c.identificador->empty()) return;
    if (emProva(c.nomesDoAmbiente)) return;

    auto copias = abertos.comIdentificador(*c.identificador);
    std::vector<std::int32_t> pids;
    for (const auto& copia : copias) pids.push_back(copia->processo());
    const std::vector<std::int32_t> fechar = paraFechar(c.eu, pids);

    std::vector<plataforma::AplicativoAberto*> alvos;
    for (const auto& copia : copias) {
        if (std::find(fechar.begin(), fechar.end(), copia->processo()) != fechar.end()) alvos.push_back(copia.get());
    }
    if (alvos.empty()) return;

    for (auto* alvo : alvos) alvo->terminar();
    const double limite = espera.agora() + prazo;
    while (true) {
        if (std::all_of(alvos.begin(), alvos.end(), [](auto* a) { return a->terminou(); })) break;
        if (espera.agora() >= limite) break;
        espera.servirEventos(fatia);
    }
    for (auto* alvo : alvos) {
        if (!alvo->terminou()) alvo->forcarTermino();
    }
}

bool mesmoPacote(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto normal = [](const std::filesystem::path& p) {
        auto n = p.lexically_normal();
        if (!n.has_filename()) n = n.parent_path();  // "X.app/" is "X.app"
        return n;
    };
    if (normal(a) == normal(b)) return true;
    std::error_code erro;
    return std::filesystem::equivalent(a, b, erro) && !erro;
}

namespace {

using plataforma::CopiasDaSessao;
using plataforma::DonoDoNome;

// Asks the owner to quit and waits for it to let go of the name; forces it after `prazo`.
// False when this process was asked to quit meanwhile.
bool fecharDono(DonoDoNome& dono, CopiasDaSessao& copias) {
    dono.terminar();
    const auto soltou = [&dono] { return dono.soltou(); };
    if (!copias.esperar(soltou, prazo)) return false;
    if (dono.soltou()) return true;
    diario().padrao("a cópia %{public}d não fechou a tempo e foi forçada", dono.processo());
    dono.forcarTermino();
    // The bus lets go of the name once it sees the connection close.
    return copias.esperar(soltou, prazo);
}

}  // namespace

Desfecho ocuparASessao(const Contexto& c, CopiasDaSessao& copias) {
    if (std::filesystem::path(c.caminhoDoPacote).extension() != ".app") return Desfecho::seguir;
    if (!c.identificador || c.identificador->empty()) return Desfecho::seguir;
    if (emProva(c.nomesDoAmbiente)) {
        copias.pedirNome();
        return Desfecho::seguir;
    }

    for (int rodada = 0; rodada < rodadas; ++rodada) {
        switch (copias.pedirNome()) {
            case CopiasDaSessao::Pedido::nosso: return Desfecho::seguir;
            case CopiasDaSessao::Pedido::semBarramento: return Desfecho::seguir;
            case CopiasDaSessao::Pedido::deOutro: break;
        }
        const auto dono = copias.dono();
        if (!dono) continue;  // it let go between the two questions
        if (dono->encerrado()) {
            // Gone already; the name follows as soon as the bus sees it.
            if (!copias.esperar([&dono] { return dono->soltou(); }, prazo)) return Desfecho::sair;
            continue;
        }
        const auto pacote = dono->pacote();
        if (!pacote || dono->identificador() != c.identificador) {
            // Not a copy of ours: nothing of it is ours to close. This one runs without the name.
            diario().erro("o nome %{public}s é do processo %{public}d, que não é este app; seguindo sem ele",
                          *c.identificador, dono->processo());
            return Desfecho::seguir;
        }
        if (!dono->substituido() && mesmoPacote(*pacote, c.caminhoDoPacote)) {
            dono->pedirReabertura();
            const auto respondeu = [&dono] { return dono->reabertura() != DonoDoNome::Reabertura::semResposta; };
            if (!copias.esperar(respondeu, prazoDaResposta)) return Desfecho::sair;
            if (dono->reabertura() == DonoDoNome::Reabertura::atendida) {
                diario().padrao("já aberto no processo %{public}d, que foi reaberto", dono->processo());
                return Desfecho::sair;
            }
            if (respondeu()) {
                // It answers, so it runs: this start is not needed.
                diario().erro("a cópia %{public}d recusou o pedido de reabrir", dono->processo());
                return Desfecho::sair;
            }
            // A copy that does not answer is hung: it is closed like an older one.
            diario().erro("a cópia %{public}d não respondeu ao pedido de reabrir", dono->processo());
        }
        if (!fecharDono(*dono, copias)) return Desfecho::sair;
    }
    diario().erro("o nome %{public}s não ficou livre; seguindo sem ele", *c.identificador);
    return Desfecho::seguir;
}

Contexto contextoDoPacote(std::int32_t processo) {
    const plataforma::Pacote& pacote = plataforma::Pacote::principal();
    Contexto c;
    if (pacote.ehPacote()) c.caminhoDoPacote = pacote.caminho().string();
    c.identificador = pacote.identificador();
    c.nomesDoAmbiente = plataforma::nomesDoAmbiente();
    c.eu = processo;
    return c;
}

Espera esperaNoLacoDeEventos() {
    QElapsedTimer desde;
    desde.start();
    return Espera{
        [desde] { return static_cast<double>(desde.nsecsElapsed()) / 1e9; },
        [](double segundos) {
            // Without an application object there is no event loop to serve: just wait.
            if (QCoreApplication::instance() == nullptr) {
                std::this_thread::sleep_for(std::chrono::duration<double>(segundos));
                return;
            }
            QEventLoop laco;
            QTimer::singleShot(static_cast<int>(segundos * 1000), &laco, &QEventLoop::quit);
            laco.exec();
        },
    };
}

}  // namespace sorvkit::UmSoAberto
