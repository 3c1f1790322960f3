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
#include "plataforma/linux/aplicativos_abertos_proc.hpp"
#include "plataforma/linux/tarefas_linux.hpp"
#include "plataforma/pacote.hpp"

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

namespace {

// This process and its main bundle.
Contexto contextoDoProcesso() {
    const plataforma::Pacote& pacote = plataforma::Pacote::principal();
    Contexto c;
    if (pacote.ehPacote()) c.caminhoDoPacote = pacote.caminho().string();
    c.identificador = pacote.identificador();
    c.nomesDoAmbiente = plataforma::nomesDoAmbiente();
    c.eu = static_cast<std::int32_t>(plataforma::TarefasLinux().processo());
    return c;
}

}  // namespace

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

void fecharCopiasAntigas() {
    plataforma::AplicativosAbertosProc abertos;
    fecharCopiasAntigas(contextoDoProcesso(), abertos, esperaNoLacoDeEventos());
}

}  // namespace sorvkit::UmSoAberto
