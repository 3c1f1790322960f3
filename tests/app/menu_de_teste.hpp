// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidgetAction>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/app_delegate.hpp"
#include "plataforma/alertas.hpp"
#include "plataforma/apps_instalados.hpp"
#include "plataforma/painel_de_abrir.hpp"
#include "plataforma/tarefas.hpp"
#include "tests/support/diario_capturado.hpp"
#include "tests/support/energia_gravada.hpp"
#include "tests/support/item_de_teste.hpp"
#include "tests/support/relogio_de_teste.hpp"
#include "tests/support/sensores_na_memoria.hpp"
#include "tests/support/textos_de_teste.hpp"

namespace lumora {
inline void PrintTo(const AppEscolhido& a, std::ostream* os) { *os << "{" << a.id << ", " << a.nome << "}"; }
}  // namespace lumora

// Answers alerts from a script, and keeps every alert it was shown.
class AlertasRoteirizados : public plataforma::Alertas {
public:
    int mostrar(const plataforma::Alerta& alerta) override {
        mostrados.push_back(alerta);
        if (respostas.empty()) return -1;
        const int r = respostas.front();
        respostas.pop_front();
        return r;
    }
    std::deque<int> respostas;
    std::vector<plataforma::Alerta> mostrados;
};

// An open panel that gives the files of a script in turn, then cancels.
class PainelRoteirizado : public plataforma::PainelDeAbrir {
public:
    std::optional<std::filesystem::path> escolherApp(const plataforma::PedidoDeAbrir& pedido) override {
        pedidos.push_back(pedido);
        if (escolhas.empty()) return std::nullopt;
        auto e = escolhas.front();
        escolhas.pop_front();
        return e;
    }
    std::deque<std::optional<std::filesystem::path>> escolhas;
    std::vector<plataforma::PedidoDeAbrir> pedidos;
};

class AppsInstaladosNaMemoria : public plataforma::AppsInstalados {
public:
    std::optional<plataforma::AppInstalado> ler(const std::filesystem::path& arquivo) const override {
        const auto it = apps.find(arquivo);
        if (it == apps.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::filesystem::path, plataforma::AppInstalado> apps;
};

// Writes down the programs it is asked to start; refuses with `erro` when one is set.
class TarefasGravadas : public plataforma::Tarefas {
public:
    struct Inicio {
        std::string programa;
        std::vector<std::string> argumentos;
        bool operator==(const Inicio&) const = default;
    };
    bool iniciar(const std::string& programa, const std::vector<std::string>& argumentos) override {
        return !iniciarOuErro(programa, argumentos);
    }
    std::optional<std::string> iniciarOuErro(const std::string& programa,
                                             const std::vector<std::string>& argumentos) override {
        inicios.push_back({programa, argumentos});
        return erro;
    }
    std::optional<Resultado> executar(const std::string&, const std::vector<std::string>&,
                                      std::chrono::milliseconds) override {
        return std::nullopt;
    }
    long processo() const override { return pid; }

    std::vector<Inicio> inicios;
    std::optional<std::string> erro;
    long pid = 4242;
};

// One controller on doubles of every port, with the services the menu uses. Tables of cases
// make one per case; a fixture holds one for the test.
struct Bancada {
    static constexpr const char* identificador = "com.sorvane.nembra";
    static constexpr const char* tela = "criar PreventUserIdleDisplaySleep 255 Nembra";
    static constexpr const char* mac = "criar PreventUserIdleSystemSleep 255 Nembra";

    void iniciar() {
        lumora::Servicos s;
        s.relogio = relogio;
        s.energia = energia;
        s.fontesDeEnergia = fontes;
        s.telas = telas;
        s.espaco = espaco;
        s.criarItem = [this] {
            auto novo = std::make_unique<ItemDeTeste>();
            item = novo.get();
            return novo;
        };
        s.identificador = identificador;
        s.textos = textos;
        s.hora = std::make_shared<HoraDeTeste>();
        s.alertas = alertas;
        s.painel = painel;
        s.appsInstalados = instalados;
        s.tarefas = tarefas;
        s.caminhoDoPacote = "/opt/Nembra.app";
        s.executavel = "/opt/Nembra.app/Contents/MacOS/Nembra";
        s.terminar = [this] { ++terminacoes; };
        s.mostrarAjustes = [this](lumora::AppDelegate& a) { ajustesDe.push_back(&a); };
        s.mostrarBoasVindas = [this] { ++boasVindas; };
        if (maisServicos) maisServicos(s);
        app = std::make_unique<lumora::AppDelegate>(defaults, std::move(s));
        app->applicationDidFinishLaunching();
    }
    void preferir(lumora::ConjuntoDeGatilhos gatilhos, std::vector<lumora::AppEscolhido> apps = {}) {
        lumora::Preferencias p;
        p.gatilhos = gatilhos;
        p.apps = std::move(apps);
        p.save(defaults);
    }
    // What is stored now, read back as the next launch would.
    lumora::Preferencias salvas() const { return lumora::Preferencias::load(defaults); }

    DiarioCapturado diario;
    // The welcome window was seen on an earlier run.
    lumora::DefaultsNaMemoria defaults{{{"boasVindasVista", lumora::Valor(true)}}, identificador};
    std::shared_ptr<RelogioDeTeste> relogio = std::make_shared<RelogioDeTeste>();
    std::shared_ptr<EnergiaGravada> energia = std::make_shared<EnergiaGravada>();
    std::shared_ptr<FontesDeEnergiaNaMemoria> fontes = std::make_shared<FontesDeEnergiaNaMemoria>();
    std::shared_ptr<TelasNaMemoria> telas = std::make_shared<TelasNaMemoria>();
    std::shared_ptr<EspacoNaMemoria> espaco = std::make_shared<EspacoNaMemoria>();
    std::shared_ptr<TextosDeTeste> textos = std::make_shared<TextosDeTeste>();
    std::shared_ptr<AlertasRoteirizados> alertas = std::make_shared<AlertasRoteirizados>();
    std::shared_ptr<PainelRoteirizado> painel = std::make_shared<PainelRoteirizado>();
    std::shared_ptr<AppsInstaladosNaMemoria> instalados = std::make_shared<AppsInstaladosNaMemoria>();
    std::shared_ptr<TarefasGravadas> tarefas = std::make_shared<TarefasGravadas>();
    ItemDeTeste* item = nullptr;
    int terminacoes = 0;
    int boasVindas = 0;
    std::vector<lumora::AppDelegate*> ajustesDe;
    // Services a test adds or replaces before the controller is made.
    std::function<void(lumora::Servicos&)> maisServicos;
    std::unique_ptr<lumora::AppDelegate> app;
};

class ComControlador : public ::testing::Test, public Bancada {};

// The visible items of a menu as text: "---" for a separator, "[Title]" for a section, the
// title otherwise, "<view>" for an item that carries a view.
inline std::vector<std::string> itensDe(const QMenu& menu) {
    std::vector<std::string> itens;
    for (const QAction* a : menu.actions()) {
        if (!a->isVisible()) continue;
        if (a->isSeparator()) {
            itens.push_back(a->text().isEmpty() ? "---" : "[" + a->text().toStdString() + "]");
        } else if (qobject_cast<const QWidgetAction*>(a)) {
            itens.push_back("<view>");
        } else {
            itens.push_back(a->text().toStdString());
        }
    }
    return itens;
}

// The item of `menu` with this title; fails the test when there is none.
inline QAction* itemChamado(const QMenu& menu, const QString& titulo) {
    for (QAction* a : menu.actions()) {
        if (a->text() == titulo) return a;
    }
    ADD_FAILURE() << "no item " << titulo.toStdString();
    return nullptr;
}
