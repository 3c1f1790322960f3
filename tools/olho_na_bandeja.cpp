// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the eye in the desktop's tray through the tray adapter, to look at it by hand:
// closed at start ("aberto" as the argument starts it open), a click opens or closes it,
// the context menu quits.
#include <QApplication>
#include <QMenu>
#include <QString>
#include <cstring>

#include "app/status/olho.hpp"
#include "plataforma/linux/item_de_status/item_de_status_bandeja.hpp"

namespace {

// The untranslated table: every key is its own text.
class TextosOriginais : public lumora::Localizacao {
public:
    std::string texto(std::string_view chave) const override { return std::string(chave); }
    std::string inteiro(long long n) const override { return std::to_string(n); }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication aplicativo(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nembra"));
    QApplication::setQuitOnLastWindowClosed(false);

    const TextosOriginais textos;
    bool aberto = argc > 1 && std::strcmp(argv[1], "aberto") == 0;

    plataforma::ItemDeStatusBandeja item;
    auto desenhar = [&] {
        item.definirImagem(lumora::Olho::imagem(aberto, textos));
        item.definirTextoDoEstado(aberto ? QStringLiteral("Acordado até você desligar")
                                         : QStringLiteral("Dormindo normalmente"));
    };
    item.aoClicar([&](std::optional<plataforma::CliqueNoItem> clique) {
        if (clique && (clique->botao == plataforma::CliqueNoItem::Botao::direito || clique->control)) {
            item.mostrarMenu([&aplicativo] {
                auto menu = std::make_unique<QMenu>();
                menu->addAction(QStringLiteral("Sair"), &aplicativo, &QApplication::quit);
                return menu;
            });
            return;
        }
        aberto = !aberto;
        desenhar();
    });
    desenhar();
    return aplicativo.exec();
}
