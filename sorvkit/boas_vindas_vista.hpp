// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QWidget>

#include "sorvkit/boas_vindas.hpp"

// The pieces of the welcome window that only its own code uses.
namespace sorvkit::BoasVindas {

inline constexpr int largura = 520;
inline constexpr int altura = 364;

// The root of the window's content: every element at its fixed frame. The wordmark and the
// application icon are vector and window icons, so the view is sharp at any scale.
QWidget* construirConteudo(const Conteudo& conteudo, const DoPacote& pacote);

// The desktop's fonts with their sizes given in the layout's own units (one unit, one
// device-independent pixel), so the text keeps its place in the fixed frames at any dpi.
QFont fonteDoSistema(double tamanho, QFont::Weight peso = QFont::Normal);
QFont fonteMonoespacada(double tamanho, QFont::Weight peso = QFont::Normal);
void mudarTamanho(QFont& fonte, double tamanho);

// The window itself: reports its close before it goes and can be dragged by its background.
class Janela : public QWidget {
    Q_OBJECT
public:
    Janela();

signals:
    void fechando();

protected:
    void closeEvent(QCloseEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
};

}  // namespace sorvkit::BoasVindas
