// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu/menu.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QShortcut>
#include <QWidgetAction>
#include <QStringList>
#include <QVariant>
#include <array>
#include <string_view>

#include "app/controller/app_delegate.hpp"
#include "app/menu/escolher_apps.hpp"
#include "app/menu/itens_da_placa.hpp"
#include "app/menu/placa.hpp"
#include "app/updates/atualizacoes.hpp"
#include "core/juiz.hpp"
#include "plataforma/alertas.hpp"
#include "plataforma/espaco.hpp"
#include "plataforma/tarefas.hpp"
#include "plataforma/texto_de_menu.hpp"

namespace lumora::Menu {

namespace {

QString t(const Localizacao& textos, std::string_view chave) { return QString::fromStdString(textos.texto(chave)); }

// The title of a menu item: a translation or a name, shown as it is.
QString titulo(const Localizacao& textos, std::string_view chave) { return plataforma::textoDeMenu(t(textos, chave)); }
QString titulo(const std::string& nome) { return plataforma::textoDeMenu(QString::fromStdString(nome)); }

// The length is passed along because a string_view need not end in a null character.
QString q(std::string_view texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

// Reads back the text that itemMarcavel stored. A missing item or data of another type gives none;
// without the type check QVariant would turn a number into text and let it through.
std::optional<std::string> textoDoDado(const QAction* item) {
    if (item == nullptr) return std::nullopt;
    const QVariant dado = item->data();
    if (dado.typeId() != QMetaType::QString) return std::nullopt;
    return dado.toString().toStdString();
}

// A shortcut that works while the menu is open, in any of its submenus too: Qt matches an
// action's own shortcut only in a window the action belongs to, and a popup menu is none. The
// shortcut lives with the menu and counts only while the menu is visible.
void atalhoNoMenu(QMenu& menu, QAction* acao) {
    // The menu is the parent, so the shortcut is deleted with it and the captured reference to the
    // menu does not outlive it.
    auto* atalho = new QShortcut(acao->shortcut(), &menu);
    atalho->setContext(Qt::ApplicationShortcut);
    QObject::connect(atalho, &QShortcut::activated, acao, [&menu, acao] {
        // Like a click on the item: every open level of the menu closes first.
        for (int i = 0; i < 16; ++i) {
            // The active popup is the innermost one, so submenus close from the inside out until
            // the menu itself is reached. The bound of 16 ends the loop even if some popup refuses
            // to close.
            auto* aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (aberto == nullptr || aberto == &menu) break;
            aberto->close();
        }
        // Closed before the action runs, so a window or dialog opened by the action does not
        // appear while the menu is still up.
        menu.close();
        acao->trigger();
    });
}

// Never shown; in our own menu it gives the quit shortcut, and the exported menu carries it too,
// hidden, as the same menu. The visible quit is the footer's.
void adicionarSairEscondido(QMenu& menu, AppDelegate& app, bool comAtalho) {
    QAction* sair = menu.addAction(titulo(app.textos(), "Sair do Nembra"));
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    sair->setVisible(false);
    // The lambda may run after the controller is gone, so it holds a guarded pointer; the
    // terminate callback is optional and is tested as well.
    QPointer<AppDelegate> eu(&app);
    QObject::connect(sair, &QAction::triggered, sair, [eu] {
        if (eu && eu->servicos().terminar) eu->servicos().terminar();
    });
    if (comAtalho) atalhoNoMenu(menu, sair);
}

// The updater's check-for-updates item, owned by the menu; none in a build without the updater.
QAction* itemDeAtualizacoes(const Localizacao& textos, QObject* dono) {
    std::unique_ptr<QAction> item = Atualizacoes::item(textos);
    if (!item) return nullptr;
    // The parent takes ownership before the unique_ptr lets go, so the item has an owner
    // throughout and is deleted once.
    item->setParent(dono);
    return item.release();
}

// The data is the identity of the row: the handlers in Alvo read this text back, never the
// translated title.
QAction* itemMarcavel(QMenu& menu, const QString& titulo, std::string_view dado, bool marcado) {
    QAction* item = menu.addAction(titulo);
    item->setData(q(dado));
    item->setCheckable(true);
    item->setChecked(marcado);
    return item;
}

EscolherApps::EsteApp esteApp(const AppDelegate& app) {
    const Servicos& s = app.servicos();
    // Without the task service the pid is 0, which EscolherApps::abertos takes as unknown; it then
    // recognises this app by its identifier alone.
    return {s.identificador, s.tarefas ? static_cast<std::int64_t>(s.tarefas->processo()) : 0};
}

std::optional<AppEscolhido> procurar(AppDelegate& app) {
    const Servicos& s = app.servicos();
    // A missing service gives the same empty result as a cancelled panel, so callers have one case
    // to handle.
    if (!s.painel || !s.appsInstalados) return std::nullopt;
    return EscolherApps::procurar(*s.painel, *s.appsInstalados, app.textos(), esteApp(app));
}

}  // namespace

Alvo& Alvo::compartilhado() {
    // Never destroyed: menus of any moment may still point here.
    static Alvo* const alvo = new Alvo;
    return *alvo;
}

// Does not test `app`: callers must have done so first.
void Alvo::salvar() { app->prefs.save(app->defaults); }

// Text that names no mode, or a missing controller, leaves everything as it was. Otherwise the
// mode is stored first and the lock applied after, so the lock is worked out from the new
// preference.
void Alvo::mudarModo(const QAction* item) {
    const auto texto = textoDoDado(item);
    if (!texto) return;
    const auto modo = Modo::deRawValue(*texto);
    if (!modo || !app) return;
    app->prefs.modo = *modo;
    salvar();
    app->aplicarTrava();
}

// Decides from the stored preferences, not from the item's check mark, which Qt has already
// flipped by the time triggered arrives.
void Alvo::alternarGatilho(const QAction* item) {
    if (!app) return;
    const auto texto = textoDoDado(item);
    if (!texto) return;
    const auto gatilho = Gatilho::deRawValue(*texto);
    if (!gatilho) return;
    if (app->prefs.gatilhos.contem(*gatilho)) {
        app->prefs.gatilhos.remover(*gatilho);
    } else {
        // Turning the app trigger on with an empty list asks for an app first. Cancelling returns
        // before anything is changed or saved, so the trigger stays off.
        if (*gatilho == Gatilho::app && app->prefs.apps.empty()) {
            const auto escolhido = procurar(*app);
            // The panel is modal: the controller may have gone meanwhile.
            if (!escolhido || !app) return;
            // The app goes in before the trigger is switched on, so this path does not enable it
            // over an empty list.
            app->prefs.apps.push_back(*escolhido);
        }
        app->prefs.gatilhos.inserir(*gatilho);
    }
    mudouGatilhos();
}

void Alvo::tirarApp(const QAction* item) {
    // The item's data is the app's identifier. Without it nothing is removed, but the refresh
    // below still runs.
    if (const auto id = textoDoDado(item); id && app) app->prefs.tirarApp(*id);
    mudouGatilhos();
}

void Alvo::adicionarApp(const QAction* item) {
    if (item == nullptr) return;
    const QVariant dado = item->data();
    // The data must be the pair that preencherEscolher stored, identifier then name. The size
    // check keeps the two index accesses below within the list.
    if (dado.typeId() != QMetaType::QStringList) return;
    const QStringList par = dado.toStringList();
    if (par.size() != 2) return;
    incluir(AppEscolhido{par[0].toStdString(), par[1].toStdString()});
}

void Alvo::procurarApp() {
    if (!app) return;
    // The panel may outlast the controller, so incluir tests `app` again before touching the
    // preferences.
    if (const auto escolhido = procurar(*app)) incluir(*escolhido);
}

void Alvo::incluir(const AppEscolhido& escolhido) {
    if (!app) return;
    auto& apps = app->prefs.apps;
    // Apps are the same when their identifiers match, whatever their names. Adding one already
    // listed leaves the list alone but still switches the app trigger on.
    const bool presente =
        std::any_of(apps.begin(), apps.end(), [&escolhido](const AppEscolhido& a) { return a.id == escolhido.id; });
    if (!presente) apps.push_back(escolhido);
    app->prefs.gatilhos.inserir(Gatilho::app);
    mudouGatilhos();
}

void Alvo::mudouGatilhos() {
    // Every trigger edit ends here: save, redraw, then read the sensors. The controller is tested
    // again after the redraw instead of relying on the first check.
    if (app) {
        salvar();
        app->desenhar();
    }
    // The user's own edit: the triggers apply at once, without notices.
    if (app) app->lerGatilhos(false);
}

void Alvo::ajustes() {
    if (app && app->servicos().mostrarAjustes) app->servicos().mostrarAjustes(*app);
}

void Alvo::alternarTempo() {
    // Affects display only, so it is saved and redrawn without reading the triggers or reapplying
    // the lock.
    if (app) app->prefs.mostrarTempo = !app->prefs.mostrarTempo;
    if (app) {
        salvar();
        app->desenhar();
    }
}

void Alvo::alternarAvisos() {
    // Like alternarTempo, a stored flag flipped in place: no trigger is read here.
    if (app) app->prefs.avisar = !app->prefs.avisar;
    if (app) {
        salvar();
        app->desenhar();
    }
}

namespace {

// The menu with the panel's views, or with its plain items in their place.
enum class Forma { comPlaca, plano };

// Builds both forms in one order, so they differ only in how the header, durations and footer are
// made, in when running apps are read, and in whether shortcuts work. Each part is created with
// the menu as its parent and goes away with it.
std::unique_ptr<QMenu> montarComo(AppDelegate& app, Forma forma) {
    const bool comPlaca = forma == Forma::comPlaca;
    auto menu = std::make_unique<QMenu>();
    // The update item's attribution is its tooltip.
    menu->setToolTipsVisible(true);
    Alvo& alvo = Alvo::compartilhado();
    // Both targets are shared by all menus, so this also redirects items of menus built earlier to
    // this controller.
    alvo.app = &app;
    Placa::Alvo::compartilhado().app = &app;
    const Localizacao& textos = app.textos();
    // addAction does not take ownership; the items already belong to the menu, which was passed as
    // their owner.
    const auto acrescentar = [&menu](const QList<QAction*>& itens) {
        for (QAction* item : itens) menu->addAction(item);
    };

    if (comPlaca) {
        menu->addAction(Placa::topo(app, menu.get()));
        menu->addAction(Placa::tempos(app, menu.get()));
    } else {
        acrescentar(Placa::itensDoTopo(app, menu.get()));
        acrescentar(Placa::itensDosTempos(app, menu.get()));
    }
    menu->addSeparator();
    menu->addSection(titulo(textos, "Modo"));

    struct ItemDeModo {
        std::string_view titulo;
        Modo modo;
    };
    const std::array<ItemDeModo, 2> modos{{
        {"Tela acesa", Modo::telaAcesa},
        {"Mac ligado (tela pode apagar)", Modo::macLigado},
    }};
    // One of the two always holds: drawn, and exported, as a pair of radio items.
    auto* grupoDeModos = new QActionGroup(menu.get());
    for (const ItemDeModo& m : modos) {
        // The raw value travels in the item's data and is what mudarModo turns back into a mode.
        QAction* item = itemMarcavel(*menu, titulo(textos, m.titulo), m.modo.rawValue(), app.prefs.modo == m.modo);
        item->setActionGroup(grupoDeModos);
        QObject::connect(item, &QAction::triggered, item, [&alvo, item] { alvo.mudarModo(item); });
    }
    menu->addSeparator();

    // Our own menu is built to be opened, so it lists the running apps at once. The plain one
    // waits until the submenu is about to show, which keeps building it cheap.
    menu->addAction(gatilhos(app, alvo, menu.get(), comPlaca ? AppsAbertos::agora : AppsAbertos::aoMostrar));
    menu->addSeparator();

    QAction* ajustes = menu->addAction(titulo(textos, "Ajustes…"));
    ajustes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QObject::connect(ajustes, &QAction::triggered, ajustes, [&alvo] { alvo.ajustes(); });
    // A host that draws the menu has its own keys: the shortcuts work only in our own.
    if (comPlaca) atalhoNoMenu(*menu, ajustes);

    // Null means there is no updater, and the menu then simply has no such row.
    if (QAction* atualizacoes = itemDeAtualizacoes(textos, menu.get())) menu->addAction(atualizacoes);
    if (comPlaca)
        menu->addAction(Placa::rodape(textos, menu.get()));
    else
        acrescentar(Placa::itensDoRodape(textos, menu.get()));
    adicionarSairEscondido(*menu, app, comPlaca);
    return menu;
}

// Fills "Escolher apps" anew: the running apps not chosen yet when `lerAbertos`, then "Outro…".
void preencherEscolher(QMenu& escolher, AppDelegate& app, Alvo& alvo, bool lerAbertos) {
    // Removes the previous rows, "Outro…" included, so a refill does not pile up duplicates. QMenu
    // deletes the actions it owns that are shown nowhere else.
    escolher.clear();
    const Localizacao& textos = app.textos();
    std::vector<EscolherApps::AppNaLista> abertos;
    // Without the workspace service the list stays empty, and the submenu holds just "Outro…" with
    // no separator above it.
    if (lerAbertos && app.servicos().espaco)
        abertos = EscolherApps::abertos(*app.servicos().espaco, app.prefs.apps, esteApp(app));
    for (const EscolherApps::AppNaLista& aberto : abertos) {
        QAction* item = escolher.addAction(aberto.icone, titulo(aberto.app.nome));
        // Identifier first, name second: adicionarApp reads them by position.
        item->setData(QStringList{QString::fromStdString(aberto.app.id), QString::fromStdString(aberto.app.nome)});
        QObject::connect(item, &QAction::triggered, item, [&alvo, item] { alvo.adicionarApp(item); });
    }
    if (!abertos.empty()) escolher.addSeparator();
    QAction* outro = escolher.addAction(titulo(textos, "Outro…"));
    QObject::connect(outro, &QAction::triggered, outro, [&alvo] { alvo.procurarApp(); });
}

}  // namespace

std::unique_ptr<QMenu> montar(AppDelegate& app) { return montarComo(app, Forma::comPlaca); }

std::unique_ptr<QMenu> montarPlano(AppDelegate& app) { return montarComo(app, Forma::plano); }

// Returns the submenu's own action, ready to be added to a parent menu. The submenu owns that
// action and `pai` owns the submenu, so the caller frees neither.
QAction* gatilhos(AppDelegate& app, Alvo& alvo, QWidget* pai, AppsAbertos abertos) {
    // The controller creates the sensors together with itself.
    Q_ASSERT(app.sensores);
    const Localizacao& textos = app.textos();
    const ConjuntoDeGatilhos ligados = app.prefs.gatilhos;
    auto* submenu = new QMenu(pai);

    auto itemDeGatilho = [&](std::string_view chave, Gatilho g) {
        QAction* item = itemMarcavel(*submenu, titulo(textos, chave), g.rawValue(), ligados.contem(g));
        QObject::connect(item, &QAction::triggered, item, [&alvo, item] { alvo.alternarGatilho(item); });
    };
    // Offered only where the condition can vary: a machine without a battery gets no mains row,
    // and one without a built-in screen gets no external monitor row.
    if (app.sensores->temBateria()) itemDeGatilho("Quando estiver na tomada", Gatilho::tomada);
    if (app.sensores->temTelaEmbutida()) itemDeGatilho("Quando houver monitor externo", Gatilho::monitor);

    QMenu* doApp = apps(app, alvo, submenu, abertos);
    // The submenu's own action doubles as the trigger's row: its mark shows whether the trigger is
    // on, while choosing it opens the submenu. The switching is done by "Usar este gatilho"
    // inside.
    QAction* quando = doApp->menuAction();
    quando->setText(titulo(textos, "Quando um app estiver aberto"));
    quando->setCheckable(true);
    quando->setChecked(ligados.contem(Gatilho::app));
    submenu->addAction(quando);

    QAction* item = submenu->menuAction();
    item->setText(titulo(textos, "Gatilhos"));
    return item;
}

QMenu* apps(AppDelegate& app, Alvo& alvo, QWidget* pai, AppsAbertos abertos) {
    const Localizacao& textos = app.textos();
    auto* submenu = new QMenu(pai);
    submenu->setToolTipsVisible(true);

    // Carries the same raw value as the other trigger rows, so alternarGatilho handles it too,
    // including asking for an app when the list is empty.
    QAction* usar = itemMarcavel(*submenu, titulo(textos, "Usar este gatilho"), Gatilho(Gatilho::app).rawValue(),
                                 app.prefs.gatilhos.contem(Gatilho::app));
    QObject::connect(usar, &QAction::triggered, usar, [&alvo, usar] { alvo.alternarGatilho(usar); });

    if (!app.prefs.apps.empty()) {
        submenu->addSeparator();
        for (const AppEscolhido& escolhido : app.prefs.apps) {
            // Marked from the start because each row is an app already chosen; a click therefore
            // means removal, by identifier.
            QAction* item = itemMarcavel(*submenu, titulo(escolhido.nome), escolhido.id, true);
            item->setToolTip(t(textos, "Clique para tirar da lista"));
            QObject::connect(item, &QAction::triggered, item, [&alvo, item] { alvo.tirarApp(item); });
        }
    }
    submenu->addSeparator();

    auto* escolher = new QMenu(submenu);
    escolher->menuAction()->setText(titulo(textos, "Escolher apps"));
    // Until it shows, when so asked, only what needs no reading of the system.
    preencherEscolher(*escolher, app, alvo, abertos == AppsAbertos::agora);
    // The list is read again at each showing, so apps started or closed since the menu was built
    // are accounted for. The guarded pointer covers a menu that outlives its controller.
    if (abertos == AppsAbertos::aoMostrar) {
        QPointer<AppDelegate> eu(&app);
        QObject::connect(escolher, &QMenu::aboutToShow, escolher, [eu, &alvo, escolher] {
            if (eu) preencherEscolher(*escolher, *eu, alvo, true);
        });
    }
    submenu->addMenu(escolher);
    return submenu;
}

// Asks only if a session or trigger is holding the machine awake, then stores the language and
// reopens the app.
void trocarIdioma(sorvkit::Idioma idioma, AppDelegate& app) {
    const Servicos& s = app.servicos();
    // Picking the language already in use must not cause a restart.
    if (idioma == sorvkit::Idioma::atual(app.defaults, s.identificador)) return;

    if (Juiz::decidir(app.estado, app.agora()).acordado) {
        const Localizacao& textos = app.textos();
        // With no way to ask, the language stays as it is instead of ending a running session
        // unannounced.
        if (!s.alertas) return;
        QPointer<AppDelegate> eu(&app);
        const int resposta = s.alertas->mostrar(plataforma::Alerta{
            textos.texto("Para trocar o idioma, o Nembra vai abrir de novo."),
            textos.texto("O que foi ligado pelo menu será desligado; os gatilhos voltam sozinhos."),
            {textos.texto("Trocar idioma"), textos.texto("Cancelar")},
        });
        // Only answer 0, the first button, goes on. The controller is checked as well because it
        // may have gone while the alert was open, and `app` is used again below.
        if (resposta != 0 || !eu) return;
    }

    // Written before the reopening, so the new copy finds the choice when it starts. Without the
    // task service the language is saved but nothing is reopened here.
    idioma.gravar(app.defaults);
    if (s.tarefas) sorvkit::Idioma::reabrirApp(s.caminhoDoPacote, s.executavel, *s.tarefas, s.terminar);
}

}  // namespace lumora::Menu
