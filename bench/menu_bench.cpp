// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the status menu again and again: what the process keeps of each opening. Nembra's
// menu is built anew at every opening (the panel with its chips and switch, the trigger and app
// submenus with the running apps' icons, the update item), shown, closed and dropped; a host
// that draws menus itself reads the same menu as plain items, an exported DBusMenu layout on a
// private bus, and opens the submenu of the running apps each time.
// At each opening Nembra's switch is clicked too, as a person toggling from the menu would.
// The floor is the bare tray app's menu (bench/piso_bandeja.cpp): one small QMenu opened and
// closed as often. Both run offscreen in this process, one after the other; the counters give
// each one's growth of resident memory and of the heap in use per 1,000 openings, measured after
// a warm-up, and the ratio of Nembra's to the floor's. Read the resident figures from a release
// build: under the sanitizers they mostly show the allocator's quarantine (the heap counters
// still hold there). QT_QPA_PLATFORM=xcb with DISPLAY on a test X server draws on X instead.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "app/controller/app_delegate.hpp"
#include "core/defaults.hpp"
#include "plataforma/diario.hpp"
#include "plataforma/energia.hpp"
#include "plataforma/equivalentes_de_menu.hpp"
#include "plataforma/linux/item_de_status/menu_dbus.hpp"
#include "plataforma/linux/item_de_status/tipos_dbus_menu.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/item_de_teste.hpp"
#include "tests/support/relogio_de_teste.hpp"
#include "tests/support/sensores_na_memoria.hpp"
#include "tests/support/sistema_de_prova.hpp"
#include "tests/support/textos_de_teste.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NEMBRA_COM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NEMBRA_COM_ASAN 1
#endif
#ifdef NEMBRA_COM_ASAN
#include <cstddef>
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

double rssEmKb() {
    std::ifstream statm("/proc/self/statm");
    long paginas = 0, residentes = 0;
    statm >> paginas >> residentes;
    return static_cast<double>(residentes) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// The bytes the program holds on the heap now.
double heapEmKb() {
#ifdef NEMBRA_COM_ASAN
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / 1024.0;
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1024.0;
#endif
}

void esvaziarFila() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Shows a menu and the submenus in it as a person looking through them would, then closes it.
void abrirEFechar(QMenu& menu) {
    menu.popup(QPoint(40, 40));
    QCoreApplication::processEvents();
    for (QAction* a : menu.actions()) {
        QMenu* sub = a->menu();
        if (sub == nullptr) continue;
        sub->popup(QPoint(340, 40));
        QCoreApplication::processEvents();
        for (QAction* b : sub->actions()) {
            if (QMenu* neto = b->menu()) {
                neto->popup(QPoint(640, 40));
                QCoreApplication::processEvents();
                for (QAction* c : neto->actions()) {
                    if (QMenu* bisneto = c->menu()) {
                        bisneto->popup(QPoint(940, 40));
                        QCoreApplication::processEvents();
                        bisneto->close();
                    }
                }
                neto->close();
            }
        }
        sub->close();
    }
    menu.close();
    QCoreApplication::processEvents();
}

// Grants every assertion and keeps no record of it, unlike the tests' recording stand-in.
class EnergiaQueConcede : public plataforma::Energia {
public:
    std::uint32_t criarAsseracao(std::string_view, std::uint32_t, std::string_view, AoResponder aoResponder) override {
        const std::uint32_t id = ++ultimo_;
        aoResponder(id, Veredito{criada, {}});
        return id;
    }
    void liberarAsseracao(std::uint32_t) override {}

private:
    std::uint32_t ultimo_ = 0;
};

// Log lines go nowhere: not into the user's journal, and not into memory.
class DiarioMudo : public plataforma::SaidaDoDiario {
public:
    void escrever(const plataforma::RegistroDoDiario&) override {}
};

// One controller on stand-ins of every port: a portable machine, two chosen apps and a few
// running ones, with icons from the theme and from files.
class Controlador {
public:
    Controlador() {
        const QString png = pasta_.filePath(QStringLiteral("icone.png"));
        QImage imagem(48, 48, QImage::Format_ARGB32);
        imagem.fill(QColor(40, 120, 200));
        imagem.save(png);

        fontes_->info = portatil(true);
        espaco_->apps = {
            aberto("org.x.Editor", "Editor", true, png.toStdString()),
            aberto("org.x.Terminal", "Terminal", true, "nembra-bench-terminal"),
            aberto("org.x.Arquivos", "Arquivos", true, "nembra-bench-arquivos"),
            aberto("org.x.Video", "Vídeo", true, png.toStdString()),
            aberto("org.x.Notas", "Notas"),
        };
        lumora::Preferencias p;
        p.gatilhos = {lumora::Gatilho::app};
        p.apps = {{"org.x.Alfa", "Alfa"}, {"org.x.Beta", "Beta"}};
        p.save(defaults_);

        lumora::Servicos s;
        s.relogio = std::make_shared<RelogioDeTeste>();
        s.energia = std::make_shared<EnergiaQueConcede>();
        s.fontesDeEnergia = fontes_;
        s.telas = std::make_shared<TelasNaMemoria>();
        s.espaco = espaco_;
        s.criarItem = [] { return std::make_unique<ItemDeTeste>(); };
        s.identificador = "com.sorvane.nembra";
        s.textos = std::make_shared<TextosDeTeste>();
        s.hora = std::make_shared<HoraDeTeste>();
        s.caminhoDoPacote = "/opt/Nembra.app";
        s.executavel = "/opt/Nembra.app/Contents/MacOS/Nembra";
        s.terminar = [] {};
        app_ = std::make_unique<lumora::AppDelegate>(defaults_, std::move(s));
        app_->applicationDidFinishLaunching();
    }
    lumora::AppDelegate& app() { return *app_; }

private:
    QTemporaryDir pasta_;
    lumora::DefaultsNaMemoria defaults_{{{"boasVindasVista", lumora::Valor(true)}}, "com.sorvane.nembra"};
    std::shared_ptr<FontesDeEnergiaNaMemoria> fontes_ = std::make_shared<FontesDeEnergiaNaMemoria>();
    std::shared_ptr<EspacoNaMemoria> espaco_ = std::make_shared<EspacoNaMemoria>();
    std::unique_ptr<lumora::AppDelegate> app_;
};

// A small icon theme of the bench's own, so icons by name come from a theme as on a desktop.
void temaDeIcones(const QTemporaryDir& pasta) {
    const QString tema = pasta.filePath(QStringLiteral("bench"));
    QDir().mkpath(tema + QStringLiteral("/48x48/apps"));
    QFile indice(tema + QStringLiteral("/index.theme"));
    indice.open(QIODevice::WriteOnly);
    indice.write("[Icon Theme]\nName=bench\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    indice.close();
    for (const char* nome : {"nembra-bench-terminal", "nembra-bench-arquivos"}) {
        QImage imagem(48, 48, QImage::Format_ARGB32);
        imagem.fill(QColor(200, 80, 40));
        imagem.save(tema + QStringLiteral("/48x48/apps/") + QLatin1String(nome) + QStringLiteral(".png"));
    }
    QIcon::setThemeSearchPaths({pasta.path()});
    QIcon::setThemeName(QStringLiteral("bench"));
}

// A host on its own connection that reads the exported menu as panels do when the user opens
// it: AboutToShow on the root, then the whole layout.
// The id of the first item with this label, anywhere below `item`; 0 for none.
int idDe(const plataforma::dbusmenu::ItemDoLayout& item, const QString& rotulo) {
    for (const auto& filho : item.filhos) {
        if (filho.propriedades.value(QStringLiteral("label")).toString() == rotulo) return filho.id;
        if (const int id = idDe(filho, rotulo)) return id;
    }
    return 0;
}

class HostDoMenu {
public:
    HostDoMenu(QDBusConnection conexao, QString servico) : conexao_(std::move(conexao)), servico_(std::move(servico)) {}

    // The root opened, then "Escolher apps", the submenu that lists the running apps.
    bool abrir() {
        QDBusMessage resposta;
        auto chamar = [this, &resposta](const QString& metodo, const QVariantList& args) {
            QDBusMessage m = QDBusMessage::createMethodCall(servico_, QStringLiteral("/MenuBar"),
                                                            QStringLiteral("com.canonical.dbusmenu"), metodo);
            m.setArguments(args);
            QDBusPendingCallWatcher espera(conexao_.asyncCall(m, 5000));
            QEventLoop laco;
            QObject::connect(&espera, &QDBusPendingCallWatcher::finished, &laco, &QEventLoop::quit);
            if (!espera.isFinished()) laco.exec();
            resposta = espera.reply();
            return !espera.isError();
        };
        if (!chamar(QStringLiteral("AboutToShow"), {0}) || !chamar(QStringLiteral("GetLayout"), {0, -1, QStringList()}))
            return false;
        const int escolher = idDe(qdbus_cast<plataforma::dbusmenu::ItemDoLayout>(resposta.arguments().value(1)),
                                  QStringLiteral("Escolher apps"));
        return escolher != 0 && chamar(QStringLiteral("AboutToShow"), {escolher}) &&
               chamar(QStringLiteral("GetLayout"), {escolher, -1, QStringList()});
    }

private:
    QDBusConnection conexao_;
    QString servico_;
};

struct Crescimento {
    double rssKb = 0;
    double heapKb = 0;
};

// Runs `abrir` `aquecer` times, then `vezes` times more, and gives the growth per 1,000 of the
// latter.
template <typename F>
Crescimento medir(int aquecer, int vezes, F&& abrir) {
    for (int i = 0; i < aquecer; ++i) abrir();
    esvaziarFila();
    const double rss0 = rssEmKb(), heap0 = heapEmKb();
    for (int i = 0; i < vezes; ++i) abrir();
    esvaziarFila();
    const double escala = 1000.0 / vezes;
    return {(rssEmKb() - rss0) * escala, (heapEmKb() - heap0) * escala};
}

void BM_MenuAbertoMuitasVezes(benchmark::State& st) {
    const int vezes = static_cast<int>(st.range(0));
    const int aquecer = 200;
    Crescimento nembra, host, piso;
    for (auto _ : st) {
        {
            Controlador c;
            nembra = medir(aquecer, vezes, [&c] {
                auto menu = c.app().montarMenu();
                abrirEFechar(*menu);
                // A click on the header's switch: the Mac goes awake at one opening, back to
                // sleep at the next, and the status item is redrawn each time.
                const QList<QAction*> topo = plataforma::equivalentes(menu->actions().value(0));
                if (topo.size() == 2) topo[1]->trigger();
                menu.reset();
                esvaziarFila();
            });
        }
        {
            Controlador c;
            BarramentoPrivado barramento;
            QDBusConnection servidor = barramento.conectar(QStringLiteral("menu-bench-servidor"));
            QDBusConnection cliente = barramento.conectar(QStringLiteral("menu-bench-host"));
            bool ok = true;
            {
                plataforma::MenuDBus exportado(servidor, QStringLiteral("/MenuBar"));
                exportado.definirFonte([&c] { return c.app().montarMenuPlano(); });
                HostDoMenu h(cliente, servidor.baseService());
                host = medir(aquecer, vezes, [&] {
                    ok = h.abrir() && ok;
                    esvaziarFila();
                });
            }
            QDBusConnection::disconnectFromBus(QStringLiteral("menu-bench-servidor"));
            QDBusConnection::disconnectFromBus(QStringLiteral("menu-bench-host"));
            if (!ok) {
                st.SkipWithError("the exported menu did not answer");
                return;
            }
        }
        {
            // The floor's menu, as piso_bandeja has it: made once, opened as often.
            QMenu menu;
            menu.addAction(QStringLiteral("Ligar"));
            menu.addAction(QStringLiteral("Sair"));
            piso = medir(aquecer, vezes, [&menu] {
                abrirEFechar(menu);
                esvaziarFila();
            });
        }
    }
    st.counters["rss_kB_por_1000_nembra"] = nembra.rssKb;
    st.counters["rss_kB_por_1000_exportado"] = host.rssKb;
    st.counters["rss_kB_por_1000_piso"] = piso.rssKb;
    st.counters["heap_kB_por_1000_nembra"] = nembra.heapKb;
    st.counters["heap_kB_por_1000_exportado"] = host.heapKb;
    st.counters["heap_kB_por_1000_piso"] = piso.heapKb;
    // Resident memory grows by whole pages: a floor that grew by none is taken as one page over
    // the run, the least growth that can show, so the ratio stays finite (and errs low).
    const double pagina = static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0 * 1000.0 / vezes;
    st.counters["rss_razao"] = std::max(nembra.rssKb, 0.0) / std::max(piso.rssKb, pagina);
    st.counters["rss_razao_exportado"] = std::max(host.rssKb, 0.0) / std::max(piso.rssKb, pagina);
    // The heap in use is counted to the byte.
    const double byte = 1.0 / 1024.0 * 1000.0 / vezes;
    st.counters["heap_razao"] = std::max(nembra.heapKb, 0.0) / std::max(piso.heapKb, byte);
    st.counters["heap_razao_exportado"] = std::max(host.heapKb, 0.0) / std::max(piso.heapKb, byte);
}
BENCHMARK(BM_MenuAbertoMuitasVezes)->ArgName("aberturas")->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless told otherwise (QT_QPA_PLATFORM=xcb with DISPLAY on a test X server).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QTemporaryDir tema;
    temaDeIcones(tema);
    // The offscreen platform's notes on every popup (no keyboard grab) say nothing here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    plataforma::trocarSaidaDoDiario(std::make_shared<DiarioMudo>());
    entregarSistemaDeProva();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
