// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/diario.hpp"

#include <cstdio>
#include <mutex>

namespace plataforma {

namespace {

// Formats log lines and hands each to the process's current sink. A Diario call fills the format,
// then fetches the sink through saidaDoDiario() and writes to it. The mutex guards only the shared
// pointer and is free again before the sink's escrever runs, so threads may write to one sink at
// the same time.
std::mutex trancaDaSaida;

// Returns the pointer itself by reference, so callers hold trancaDaSaida while they use it.
std::shared_ptr<SaidaDoDiario>& saidaAtual() {
    static std::shared_ptr<SaidaDoDiario> saida = std::make_shared<SaidaDeErro>();
    return saida;
}

}  // namespace

void SaidaDeErro::escrever(const RegistroDoDiario& r) {
    std::fprintf(stderr, "Nembra[%s:%s] %s%s\n", r.subsistema.c_str(), r.categoria.c_str(),
                 r.nivel == NivelDoDiario::erro ? "error: " : "", r.mensagem.c_str());
}

std::shared_ptr<SaidaDoDiario> saidaDoDiario() {
    std::lock_guard<std::mutex> guarda(trancaDaSaida);
    return saidaAtual();
}

void trocarSaidaDoDiario(std::shared_ptr<SaidaDoDiario> saida) {
    std::lock_guard<std::mutex> guarda(trancaDaSaida);
    // Null brings stderr back, so saidaDoDiario() never returns null.
    saidaAtual() = saida ? std::move(saida) : std::make_shared<SaidaDeErro>();
}

std::string formatarLinha(std::string_view formato, const std::vector<std::string>& argumentos) {
    std::string linha;
    std::size_t proximo = 0;
    auto usar = [&] {
        // A placeholder without an argument adds nothing: "%d%% %s" with only "5" gives "5% ".
        if (proximo < argumentos.size()) linha += argumentos[proximo++];
    };
    for (std::size_t i = 0; i < formato.size(); ++i) {
        const std::string_view resto = formato.substr(i);
        if (resto.starts_with("%{public}s") || resto.starts_with("%{public}d")) {
            usar();
            // The placeholder has 10 characters: 9 skipped here, one by the loop.
            i += 9;
        } else if (resto.starts_with("%s") || resto.starts_with("%d")) {
            usar();
            i += 1;
        } else if (resto.starts_with("%%")) {
            linha += '%';
            i += 1;
        } else {
            linha += formato[i];
        }
    }
    return linha;
}

void Diario::escrever(NivelDoDiario nivel, std::string mensagem) const {
    saidaDoDiario()->escrever(RegistroDoDiario{subsistema_, categoria_, nivel, std::move(mensagem)});
}

}  // namespace plataforma
