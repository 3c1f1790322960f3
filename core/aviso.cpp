// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/aviso.hpp"

#include <charconv>
#include <string_view>

#include "core/formato.hpp"
#include "core/tempo_texto.hpp"

namespace lumora {

namespace {

// Shortest round-trip form, always showing it is a real number ("900.0").
std::string textoDeReal(double valor) {
    char buffer[64];
    // With no precision given, to_chars picks the fewest digits that read back as the same double.
    // It writes no terminating zero, so the string is cut at `fim`.
    auto [fim, erro] = std::to_chars(buffer, buffer + sizeof buffer, valor);
    std::string texto(buffer, erro == std::errc{} ? fim : buffer);
    // 900 comes out as "900" and becomes "900.0"; 0.5 and 1e+23 already hold a '.' or an 'e' and
    // stay as they are. The 'n' keeps "inf" and "nan" from gaining a ".0".
    if (texto.find_first_of(".eEn") == std::string::npos) texto += ".0";
    return texto;
}

std::string comCarga(std::string_view caso, std::string_view carga) {
    std::string texto(caso);
    texto += '(';
    texto += carga;
    texto += ')';
    return texto;
}

}  // namespace

// Tries the alternatives one by one and leaves TempoAcabou for last, where std::get needs no test.
// An alternative added to Caso without its own branch here would reach that std::get and throw
// std::bad_variant_access.
std::string Aviso::texto() const {
    if (auto* a = std::get_if<Ligou>(&caso_)) return comCarga("ligou", a->gatilho.rawValue());
    if (auto* a = std::get_if<Desligou>(&caso_)) return comCarga("desligou", a->gatilho.rawValue());
    if (auto* a = std::get_if<BateriaBaixa>(&caso_)) return comCarga("bateriaBaixa", std::to_string(a->carga));
    return comCarga("tempoAcabou", textoDeReal(std::get<TempoAcabou>(caso_).duracao));
}

std::string Aviso::titulo(const Localizacao& pacote) const {
    if (std::holds_alternative<Ligou>(caso_)) return pacote.texto("Nembra: ligado");
    if (const auto* b = std::get_if<BateriaBaixa>(&caso_))
        return localizado(pacote, "Nembra: desligado — bateria em %lld%%", {b->carga});
    // Shared by Desligou and TempoAcabou: only the body tells a trigger that ended from a time
    // that ran out.
    return pacote.texto("Nembra: desligado");
}

bool Aviso::temBotaoDesligar() const { return std::holds_alternative<Ligou>(caso_); }

std::string Aviso::corpo(Modo modo, const std::optional<std::string>& nomeDoApp, const Localizacao& pacote) const {
    // The mode changes only the Ligou texts, which promise either a lit screen or just a running
    // machine; the other bodies ignore it.
    const bool tela = modo == Modo::telaAcesa;
    if (const auto* a = std::get_if<Ligou>(&caso_)) {
        // Each listed trigger returns from inside the switch. One without a case would drop past
        // the tests below to the final std::get, which throws because the notice holds no
        // TempoAcabou.
        switch (a->gatilho) {
            case Gatilho::tomada:
                return pacote.texto(tela ? "O carregador foi conectado, a tela vai ficar acesa."
                                         : "O carregador foi conectado, o Mac vai ficar ligado.");
            case Gatilho::monitor:
                return pacote.texto(tela ? "Um monitor externo foi conectado, a tela vai ficar acesa."
                                         : "Um monitor externo foi conectado, o Mac vai ficar ligado.");
            case Gatilho::app:
                // The name matters only to the app trigger. What counts is whether it is present:
                // an empty string still goes into the named sentence, and only nullopt picks the
                // general one.
                if (nomeDoApp) {
                    return localizado(pacote,
                                      tela ? "O app %@ foi aberto, a tela vai ficar acesa."
                                           : "O app %@ foi aberto, o Mac vai ficar ligado.",
                                      {*nomeDoApp});
                }
                return pacote.texto(tela ? "Um app escolhido foi aberto, a tela vai ficar acesa."
                                         : "Um app escolhido foi aberto, o Mac vai ficar ligado.");
            case Gatilho::comando:
                return pacote.texto(tela ? "Um comando começou a rodar, a tela vai ficar acesa."
                                         : "Um comando começou a rodar, o Mac vai ficar ligado.");
        }
    }
    if (const auto* a = std::get_if<Desligou>(&caso_)) {
        switch (a->gatilho) {
            case Gatilho::tomada: return pacote.texto("O carregador foi desconectado.");
            case Gatilho::monitor: return pacote.texto("O monitor externo foi desconectado.");
            case Gatilho::app:
                // Without a name the sentence turns plural, speaking of the chosen apps as a
                // group.
                if (nomeDoApp) return localizado(pacote, "O app %@ foi fechado.", {*nomeDoApp});
                return pacote.texto("Os apps escolhidos foram fechados.");
            case Gatilho::comando: return pacote.texto("O comando terminou.");
        }
    }
    if (std::holds_alternative<BateriaBaixa>(caso_))
        return pacote.texto("Nada vai manter o Mac acordado até o carregador voltar.");
    // Only TempoAcabou is left here. Its length is put into words with the same table as the
    // sentence, so both parts come out in one language.
    const double d = std::get<TempoAcabou>(caso_).duracao;
    return localizado(pacote, "O tempo de %@ acabou.", {TempoTexto::duracao(d, pacote)});
}

}  // namespace lumora
