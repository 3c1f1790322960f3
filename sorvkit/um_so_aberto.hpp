// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/aplicativos_abertos.hpp"
#include "plataforma/copias_da_sessao.hpp"

// One copy of the application per login session. A start that finds a copy of the same bundle
// running hands over to it (it reopens) and ends; one that finds a copy of another bundle closes
// it and takes its place. Closing every copy of the user is left to the uninstaller.
namespace sorvkit::UmSoAberto {

// The processes to close: every entry that is not `eu`, in order, repeats kept.
std::vector<std::int32_t> paraFechar(std::int32_t eu, const std::vector<std::int32_t>& abertos);

// Whether the names of the environment variables mark an automated test run: a name that
// contains "AUTOTEST" or "PROVA" (case-sensitive; the values are not looked at).
bool emProva(const std::vector<std::string>& nomesDoAmbiente);

struct Contexto {
    std::string caminhoDoPacote;               // the main bundle's folder
    std::optional<std::string> identificador;  // the main bundle's identifier
    std::vector<std::string> nomesDoAmbiente;
    std::int32_t eu = 0;                       // this process
};

// How to wait: the current instant in seconds, and serving the event loop for a while.
struct Espera {
    std::function<double()> agora;
    std::function<void(double segundos)> servirEventos;
};

// The monotonic clock, and the calling thread's event loop run for the given time (a plain
// sleep where there is no application object).
Espera esperaNoLacoDeEventos();

inline constexpr double prazo = 3.0;   // seconds a copy gets to quit by itself
inline constexpr double fatia = 0.1;   // seconds between two looks

// Asks every other copy to quit, waits up to `prazo` seconds in slices of `fatia` while the
// event loop runs, and then forces the ones still running.
void fecharCopiasAntigas(const Contexto& contexto, plataforma::AplicativosAbertos& abertos, const Espera& espera);

inline constexpr double prazoDaResposta = 10.0;  // seconds a running copy gets to answer a reopen
inline constexpr int rodadas = 4;                // owners looked at before this start gives up the name

// Whether two bundle folders are the same bundle: the same path, or the same folder on disk.
bool mesmoPacote(const std::filesystem::path& a, const std::filesystem::path& b);

enum class Desfecho {
    seguir,  // this process is the session's copy (or the rule does not apply): start up
    sair,    // another copy goes on, or this process was asked to quit: end now
};

// The rule at start-up, on the copies of this login session. Outside a bundle, without an
// identifier or in a marked test run nothing is closed or handed over (a test run still takes
// the name when it is free, so it can be reached).
Desfecho ocuparASessao(const Contexto& contexto, plataforma::CopiasDaSessao& copias);

// The main bundle's context, for the given process (this one).
Contexto contextoDoPacote(std::int32_t processo);

}  // namespace sorvkit::UmSoAberto
