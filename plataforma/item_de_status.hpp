// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace plataforma {

struct DesenhoPronto;

// An image for the status area: drawn in black on transparent and tinted by the host.
struct ImagemDeStatus {
    const DesenhoPronto* desenho = nullptr;  // one of the program's own; none draws nothing
    QString nomeDoIcone;    // the symbolic icon name shipped in the bundle, for hosts that use themes
    double largura = 16;    // in points (device-independent pixels)
    double altura = 16;
    double opacidade = 1;
    QString descricao;      // the accessibility description; empty for none
    bool modelo = true;     // a template: the host may recolour it

    // The image rendered `alturaEmPixels` high, in `tinta` when it is a template.
    QImage pintar(int alturaEmPixels, QColor tinta = Qt::black) const;

    bool operator==(const ImagemDeStatus&) const = default;
};

// How a click reached the item. No value at all means a plain left click.
struct CliqueNoItem {
    enum class Botao { esquerdo, direito };
    Botao botao = Botao::esquerdo;
    bool control = false;

    bool operator==(const CliqueNoItem&) const = default;
};

// The application's one item in the desktop's status area.
class ItemDeStatus {
public:
    virtual ~ItemDeStatus() = default;

    virtual void definirImagem(const ImagemDeStatus& imagem) = 0;
    // The text beside the image (the remaining time); empty for none.
    virtual void definirTitulo(const QString& titulo) = 0;
    // The remaining time in two or three characters ("30", "1h", "59s"); empty for none. Where
    // the host cannot show the title beside the image, it is drawn into the image instead.
    virtual void definirSelo(const QString& selo) = 0;
    // The status sentence, for hosts that show one (a tooltip).
    virtual void definirTextoDoEstado(const QString& texto) = 0;
    // Every click on the item reaches this callback, on the main thread.
    virtual void aoClicar(std::function<void(std::optional<CliqueNoItem>)> callback) = 0;
    // Opens the menu `montar` builds next to the item and returns at once; the item keeps the
    // menu until it closes. While a menu of the item is open, a request closes it (a second
    // click of the eye) and builds nothing and opens nothing.
    using MontarMenu = std::function<std::unique_ptr<QMenu>()>;
    virtual void mostrarMenu(const MontarMenu& montar) = 0;
    // What the menu shows may have changed (after every redraw): hosts that draw the menu
    // themselves and keep it between openings are given the current one.
    virtual void menuMudou() = 0;
};

}  // namespace plataforma
