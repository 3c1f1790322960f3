// SPDX-License-Identifier: GPL-3.0-or-later
// The verbs against this machine's session bus, before any window system is touched.
#include <QCoreApplication>
#include <QDBusConnection>

#include "app/controle/linha_de_comando.hpp"
#include "plataforma/linux/cliente_de_controle_dbus.hpp"
#include "plataforma/linux/comando_em_primeiro_plano_linux.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/relogio.hpp"

namespace lumora::LinhaDeComando {

std::optional<int> executarSeHouverArgumentos(int argc, char** argv) {
    if (argc < 2 || opcaoDoQt(argv[1])) return std::nullopt;
    // The bus connection needs an event loop's application object, not a GUI.
    QCoreApplication app(argc, argv);
    const plataforma::Pacote& pacote = plataforma::Pacote::principal();
    std::string versao = "?";
    if (auto it = pacote.informacoes().find("CFBundleShortVersionString"); it != pacote.informacoes().end()) {
        if (const auto* t = it->second.como<std::string>()) versao = *t;
    }
    plataforma::ClienteDeControleDbus cliente(QDBusConnection::sessionBus(),
                                              QString::fromStdString(pacote.identificador().value_or("com.sorvane.nembra")),
                                              pacote.executavel());
    plataforma::RelogioDoSistema relogio;
    plataforma::ComandoEmPrimeiroPlanoLinux rodar;
    return executar(std::vector<std::string>(argv + 1, argv + argc), cliente, relogio, pacote.textos(), versao, {},
                    &rodar);
}

}  // namespace lumora::LinhaDeComando
