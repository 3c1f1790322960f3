// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/boas_vindas_vista.hpp"

#include <algorithm>
#include <cmath>

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "plataforma/icone_das_janelas.hpp"
#include "sorvkit/boas_vindas_botao.hpp"
#include "sorvkit/marca_sorvane.hpp"

namespace sorvkit::BoasVindas {

namespace {

// Builds the welcome window's contents and the window that holds them. `construirConteudo` stacks
// a header band, a band of gesture cells and a footer on a fixed canvas, placing each piece once
// from coordinates that count upwards from the bottom. A parent must have its size before its
// children are placed, since the conversion reads its height. The button's click goes to the
// shared `Alvo`, which closes the window, and `Janela` then announces the close through
// `fechando`.
QString q(const std::string& texto) { return QString::fromStdString(texto); }

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

QColor comAlfa(QColor cor, float alfa) {
    cor.setAlphaF(alfa);
    return cor;
}

// Frames are laid out with y growing upwards from the parent's bottom edge; edges are rounded
// one by one, so fractional frames that touch stay touching.
void colocar(QWidget* w, double x, double y, double largura, double altura) {
    // Read once: resizing the parent later does not move the child. In the root, 364 high, the
    // header at y 188 with height 176 gets a top of 364 - 364 = 0 and a base of 364 - 188 = 176.
    const int h = w->parentWidget()->height();
    const int esquerda = static_cast<int>(std::lround(x));
    const int direita = static_cast<int>(std::lround(x + largura));
    const int topo = h - static_cast<int>(std::lround(y + altura));
    const int base = h - static_cast<int>(std::lround(y));
    w->setGeometry(esquerda, topo, direita - esquerda, base - topo);
}

// A label sized to its text with its bottom-left corner at (x, y).
void colocarNaOrigem(QWidget* w, double x, double y) {
    w->adjustSize();
    colocar(w, x, y, w->width(), w->height());
}

QWidget* faixa(QWidget* pai, const char* nome, const QColor& cor) {
    auto* w = new QWidget(pai);
    w->setObjectName(nome);
    // A plain child widget does not paint its palette's background unless told to; without this
    // the parent's colour would show instead.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
    return w;
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, const QFont& fonte, const QColor& cor) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setFont(fonte);
    // Left to itself, QLabel guesses the format and would render text that looks like markup as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

// An image fitted into its frame, keeping its proportion.
class VistaDeImagem : public QWidget {
public:
    VistaDeImagem(const QIcon& imagem, QWidget* pai) : QWidget(pai), imagem_(imagem) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        imagem_.paint(&p, rect(), Qt::AlignCenter);
    }

private:
    QIcon imagem_;
};

std::string direitos(const lumora::Valor::Dicionario& informacoes) {
    return lumora::textoEm(informacoes, "NSHumanReadableCopyright", "© Sorvane");
}

void celula(QWidget* faixaDosGestos, int i, const Gesto& gesto) {
    auto* c = faixa(faixaDosGestos, "celula", rgb(246, 245, 241));
    c->setProperty("indice", i);
    // The step of 521/3 is one more than the width of 518/3, so the band's colour shows as thin
    // dividers. Rounded, the three cells span 0 to 173, 174 to 346 and 347 to 520. Starting at 1
    // with height 120 leaves the same line above and below in the band of 122.
    colocar(c, i * 521.0 / 3, 1, 518.0 / 3, 120);

    auto* etiqueta = rotulo(c, "etiqueta", q(" " + gesto.rotulo + " "), fonteMonoespacada(11, QFont::DemiBold), osso());
    etiqueta->setAutoFillBackground(true);
    QPalette p = etiqueta->palette();
    p.setColor(QPalette::Window, preto());
    etiqueta->setPalette(p);
    // The height must be known here, because both the tag's position and the room left for the
    // explanation come from it.
    etiqueta->adjustSize();
    const int alturaDaEtiqueta = etiqueta->height();
    colocarNaOrigem(etiqueta, 14, 106 - alturaDaEtiqueta);

    auto* texto = rotulo(c, "explicacao", q(gesto.explicacao), fonteDoSistema(12.5), preto());
    texto->setWordWrap(true);
    texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The tag's top stays 14 below the cell's top. A tag 16 high sits at y 90, and the explanation
    // fills 10 to 82, which leaves a gap of 8. The floor of 0 keeps a very tall tag from giving a
    // negative height.
    colocar(texto, 14, 10, 434.0 / 3, std::max(0, 88 - alturaDaEtiqueta));
}

double pontosPorUnidade() {
    const QScreen* tela = QGuiApplication::primaryScreen();
    const double dpi = tela ? tela->logicalDotsPerInchY() : 96.0;
    // Turns layout units into points, so text keeps its proportion to the fixed frames whatever
    // the logical DPI. At 96 DPI the factor is 0.75 and size 12 becomes 9 points; 96 also stands
    // in when there is no screen or its DPI is not positive.
    return 72.0 / (dpi > 0 ? dpi : 96.0);
}

}  // namespace

void mudarTamanho(QFont& fonte, double tamanho) { fonte.setPointSizeF(tamanho * pontosPorUnidade()); }

QFont fonteDoSistema(double tamanho, QFont::Weight peso) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    mudarTamanho(f, tamanho);
    f.setWeight(peso);
    return f;
}

QFont fonteMonoespacada(double tamanho, QFont::Weight peso) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mudarTamanho(f, tamanho);
    f.setWeight(peso);
    return f;
}

QWidget* construirConteudo(const Conteudo& conteudo, const DoPacote& pacote) {
    // Made without a parent, so it belongs to the caller until the caller gives it one. Everything
    // built below is its descendant and is destroyed with it.
    auto* raiz = new QWidget;
    raiz->setObjectName("conteudo");
    raiz->resize(largura, altura);

    auto* cabecalho = faixa(raiz, "cabecalho", conteudo.cor);
    colocar(cabecalho, 0, 188, 520, 176);
    colocarNaOrigem(rotulo(cabecalho, "codigo", q(conteudo.codigo), fonteMonoespacada(11, QFont::DemiBold),
                           comAlfa(osso(), 0.8f)),
                    24, 118);
    colocarNaOrigem(rotulo(cabecalho, "nome", q(conteudo.nome), fonteDaMarca(46, pacote.fonte), osso()), 22, 64);
    colocarNaOrigem(rotulo(cabecalho, "frase", q(conteudo.frase), fonteDoSistema(14), osso()), 24, 26);
    auto* icone = new VistaDeImagem(plataforma::IconeDasJanelas::atual(), cabecalho);
    icone->setObjectName("icone");
    colocar(icone, 420, 46, 76, 76);

    auto* gestos = faixa(raiz, "gestos", rgb(214, 211, 203));
    colocar(gestos, 0, 66, 520, 122);
    // With fewer than three gestures the remaining places stay empty and show the band's own
    // colour; the cells do not widen.
    const int celulas = static_cast<int>(std::min<std::size_t>(conteudo.gestos.size(), 3));
    for (int i = 0; i < celulas; ++i) celula(gestos, i, conteudo.gestos[static_cast<std::size_t>(i)]);

    colocarNaOrigem(rotulo(raiz, "dica", q(conteudo.dica), fonteDoSistema(12), campo()), 20, 37);

    auto* marca = new VistaDeImagem(MarcaSorvane::clara(), raiz);
    marca->setObjectName("marca");
    marca->setAccessibleName("Sorvane");
    colocar(marca, 20, 15, 57, 13);

    const QString rodape = q(conteudo.versao) + " · " + q(direitos(pacote.informacoes));
    colocarNaOrigem(rotulo(raiz, "rodape", rodape, fonteDoSistema(11), comAlfa(campo(), 0.8f)), 20 + 57 + 10, 14);

    auto* botao = new BotaoDaMarca(q(conteudo.botao), preto(), osso(), raiz);
    botao->setObjectName("botao");
    botao->setShortcut(QKeySequence(Qt::Key_Return));
    // Aligned by its right edge at 500, so a longer title grows to the left. The constructor has
    // already set the size; y is 18, which centres a height of 30 in the 66 below the gesture
    // band.
    colocar(botao, 500 - botao->width(), (66 - 30) * 0.5, botao->width(), botao->height());
    QObject::connect(botao, &QAbstractButton::clicked, [] { Alvo::compartilhado().comecar(); });

    return raiz;
}

Janela::Janela()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint) {
    setObjectName("boasVindas");
    // A fixed light look, whatever the desktop's theme: the colours were chosen for it.
    QPalette p(osso());
    p.setColor(QPalette::Window, osso());
    p.setColor(QPalette::WindowText, preto());
    p.setColor(QPalette::Base, osso());
    p.setColor(QPalette::Text, preto());
    p.setColor(QPalette::Button, osso());
    p.setColor(QPalette::ButtonText, preto());
    setPalette(p);
    setAutoFillBackground(true);
    // The same size as the root widget, whose pieces are placed only once and would not follow a
    // resize.
    setFixedSize(largura, altura);
}

void Janela::closeEvent(QCloseEvent* evento) {
    QWidget::closeEvent(evento);
    // A refused close must not announce anything. The window still counts as visible at this
    // moment, so a listener looking for other visible windows has to leave this one out.
    if (evento->isAccepted()) emit fechando();
}

void Janela::mousePressEvent(QMouseEvent* evento) {
    // Lets the window be dragged by any area whose widget leaves the press unhandled. The native
    // handle may not exist yet, and `startSystemMove` returns false where the platform cannot do
    // it; the press then gets the default handling.
    if (evento->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        evento->accept();
        return;
    }
    QWidget::mousePressEvent(evento);
}

}  // namespace sorvkit::BoasVindas
