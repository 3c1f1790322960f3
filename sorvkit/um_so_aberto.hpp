#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/aplicativos_abertos.hpp"

// Closes the other running copies of this application at start-up: the copy that starts last
// is the one that stays.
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

// The same for the main bundle, this process and the running copies of this user.
void fecharCopiasAntigas();

}  // namespace sorvkit::UmSoAberto
