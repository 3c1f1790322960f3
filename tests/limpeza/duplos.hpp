// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "plataforma/alertas.hpp"
#include "plataforma/este_aplicativo.hpp"
#include "plataforma/lancador.hpp"
#include "plataforma/tarefas.hpp"

// What the doubles below were asked, in order, as short lines ("ativar", "alerta: <message>",
// "iniciar: <program>", ...), so a test can check the order of the steps.
using Registro = std::shared_ptr<std::vector<std::string>>;

// Answers each alert with the next scripted answer (-1, closed without a button, when none is left).
class AlertasRoteirizados : public plataforma::Alertas {
public:
    // The log is shared: give the same one to several doubles and their lines interleave in call
    // order.
    explicit AlertasRoteirizados(Registro registro, std::deque<int> respostas = {})
        : registro_(std::move(registro)), respostas_(std::move(respostas)) {}
    // The alert is recorded before an answer is chosen, so it is logged even with none left. With
    // {1, 0} three alerts return 1, 0 and then -1.
    int mostrar(const plataforma::Alerta& alerta) override {
        mostrados.push_back(alerta);
        registro_->push_back("alerta: " + alerta.mensagem);
        if (respostas_.empty()) return -1;
        const int r = respostas_.front();
        respostas_.pop_front();
        return r;
    }
    // Whole alerts, for checks on more than the message that the log keeps.
    std::vector<plataforma::Alerta> mostrados;

private:
    Registro registro_;
    std::deque<int> respostas_;
};

// Both calls only write a line and return, so the code under test goes on running after terminar()
// and its later steps are logged too.
class EsteAplicativoGravado : public plataforma::EsteAplicativo {
public:
    explicit EsteAplicativoGravado(Registro registro) : registro_(std::move(registro)) {}
    void ativar() override { registro_->push_back("ativar"); }
    void terminar() override { registro_->push_back("terminar"); }

private:
    Registro registro_;
};

class TarefasGravadas : public plataforma::Tarefas {
public:
    explicit TarefasGravadas(Registro registro, bool iniciam = true) : registro_(std::move(registro)), iniciam_(iniciam) {}
    // Program and arguments are joined by spaces: "a" with {"b", "c"} logs "iniciar: a b c". An
    // argument that holds a space therefore looks like two. The attempt is logged even when
    // `iniciam` makes it fail.
    bool iniciar(const std::string& programa, const std::vector<std::string>& argumentos) override {
        std::string linha = "iniciar: " + programa;
        for (const auto& a : argumentos) linha += " " + a;
        registro_->push_back(linha);
        return iniciam_;
    }
    // Runs nothing and has no result to give, whatever it is asked; the arguments and the time
    // limit are left out of the log.
    std::optional<Resultado> executar(const std::string& programa, const std::vector<std::string>&,
                                      std::chrono::milliseconds) override {
        registro_->push_back("executar: " + programa);
        return std::nullopt;
    }
    // A fixed number, so that tests can write out in full any text that contains it.
    long processo() const override { return 4242; }

private:
    Registro registro_;
    bool iniciam_;
};

class LancadorGravado : public plataforma::Lancador {
public:
    explicit LancadorGravado(Registro registro, bool aceita = true) : registro_(std::move(registro)), aceita_(aceita) {}
    // A refused registration is recorded like an accepted one. `erro` is written only on refusal
    // and otherwise keeps what the caller had in it.
    bool registrar(const plataforma::RegistroNoLancador& r, std::string& erro) override {
        registros.push_back(r);
        registro_->push_back("registrar: " + r.pacote);
        if (!aceita_) erro = "refused";
        return aceita_;
    }
    std::vector<plataforma::RegistroNoLancador> registros;

private:
    Registro registro_;
    bool aceita_;
};
