// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu/placa.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "app/controller/app_delegate.hpp"
#include "app/menu/chip.hpp"
#include "app/menu/cores.hpp"
#include "app/menu/fontes.hpp"
#include "app/menu/interruptor.hpp"
#include "app/menu/itens_da_placa.hpp"
#include "app/menu/quadro.hpp"
#include "core/juiz.hpp"
#include "plataforma/equivalentes_de_menu.hpp"
#include "plataforma/icone_das_janelas.hpp"
#include "plataforma/texto_de_menu.hpp"

namespace lumora::Placa {

namespace {

QString t(const Localizacao& textos, std::string_view chave) { return QString::fromStdString(textos.texto(chave)); }

// The width the panel is drawn for; in a menu its views take the menu's width, at least this.
constexpr int larguraDaPlaca = 300;
// The right edge of the header's switch and the footer's tag stands this far from the view's.
constexpr int margemDireita = 14;

// The palette menus are drawn with: the views are shown inside one.
QPalette paletaDoMenu() { return QApplication::palette("QMenu"); }

QWidgetAction* embrulhar(QWidget* vista, QObject* dono) {
    auto* item = new QWidgetAction(dono);
    item->setDefaultWidget(vista);
    return item;
}

// Plain text, never read as markup: what the panel shows may come from outside (an app's name).
QLabel* rotulo(QWidget* pai, const QString& texto, const QFont& fonte, const QColor& cor) {
    auto* l = new QLabel(pai);
    l->setTextFormat(Qt::PlainText);
    l->setText(texto);
    l->setFont(fonte);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

// A label sized to its text, placed with its bottom-left corner at (x, y).
QLabel* rotuloAjustado(QWidget* pai, int alturaDaVista, const QString& texto, const QFont& fonte, const QColor& cor,
                       int x, int y) {
    QLabel* l = rotulo(pai, texto, fonte, cor);
    l->adjustSize();
    l->setGeometry(quadro(x, y, l->width(), l->height(), alturaDaVista));
    return l;
}

// A view of the panel. In the menu it takes the menu's width (never less than the panel's), so
// the header, the chips and the footer share one width; controls tied to the right edge follow
// it, and the controls that grow with it keep their distance from it.
class VistaDaPlaca : public QWidget {
public:
    VistaDaPlaca(int largura, int altura) {
        setMinimumWidth(largura);
        setFixedHeight(altura);
        resize(largura, altura);
    }
    QSize sizeHint() const override { return minimumSize(); }

    // `filho` keeps its right edge `margem` from the view's right edge.
    void prenderADireita(QWidget* filho, int margem) {
        aDireita_.push_back({filho, margem});
        posicionar();
    }
    // `filho` keeps its left edge and grows so that its right edge stays `margem` from the view's.
    void esticar(QWidget* filho, int margem) {
        esticados_.push_back({filho, margem});
        posicionar();
    }

protected:
    void resizeEvent(QResizeEvent*) override { posicionar(); }

private:
    struct Preso {
        QWidget* filho;
        int margem;
    };
    void posicionar() {
        for (const Preso& p : aDireita_) p.filho->move(width() - p.margem - p.filho->width(), p.filho->y());
        for (const Preso& p : esticados_) p.filho->resize(std::max(0, width() - p.margem - p.filho->x()), p.filho->height());
    }
    std::vector<Preso> aDireita_;
    std::vector<Preso> esticados_;
};

// The header draws its status dot itself: a decoration that assistive technologies never see.
class VistaDoTopo : public VistaDaPlaca {
public:
    explicit VistaDoTopo(QColor corDoPonto) : VistaDaPlaca(larguraDaPlaca, 50), corDoPonto_(corDoPonto) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(quadro(53, 12, 7, 7, height()), corDoPonto_);
    }

private:
    QColor corDoPonto_;
};

// The status line: the whole text for assistive technologies, on screen cut at the tail to the
// width it has.
class LinhaCortada : public QLabel {
public:
    LinhaCortada(const QString& texto, QWidget* pai) : QLabel(pai), inteiro_(texto) {
        setTextFormat(Qt::PlainText);
        setAccessibleName(texto);
    }
    void cortar() { setText(QFontMetricsF(font()).elidedText(inteiro_, Qt::ElideRight, width())); }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        cortar();
    }

private:
    QString inteiro_;
};

// A borderless text button of the footer, as wide as its title.
class BotaoDoRodape : public QAbstractButton {
public:
    BotaoDoRodape(const QString& titulo, QWidget* pai) : QAbstractButton(pai) {
        setText(titulo);
        setFont(Fontes::sistema(12));
        setCursor(Qt::PointingHandCursor);
        const QFontMetricsF m(font());
        setFixedSize(static_cast<int>(std::ceil(m.horizontalAdvance(titulo))), static_cast<int>(std::ceil(m.height())));
    }
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(Cores::secundario(palette()));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// Closes every menu the sender is shown in.
void fecharMenuDe(QObject* remetente) {
    if (auto* w = qobject_cast<QWidget*>(remetente)) {
        for (QWidget* p = w; p != nullptr; p = p->parentWidget()) {
            if (auto* m = qobject_cast<QMenu*>(p)) m->close();
        }
    } else if (auto* a = qobject_cast<QAction*>(remetente)) {
        for (QObject* o : a->associatedObjects()) {
            if (auto* m = qobject_cast<QMenu*>(o); m != nullptr && m->isVisible()) m->close();
        }
    }
}

}  // namespace

QColor ambar() {
    static const QColor cor = QColor::fromRgbF(1.0f, 159.0f / 255.0f, 10.0f / 255.0f, 1.0f);
    return cor;
}

QWidgetAction* topo(AppDelegate& app, QObject* dono) {
    const Localizacao& textos = app.textos();
    const QPalette paleta = paletaDoMenu();
    const bool acordado = ligado(app);
    const QColor ponto = app.falhou ? Cores::vermelho() : acordado ? ambar() : Cores::terciario(paleta);

    auto* vista = new VistaDoTopo(ponto);
    const int h = vista->height();

    auto* icone = new QLabel(vista);
    icone->setGeometry(quadro(12, 9, 32, 32, h));
    icone->setAlignment(Qt::AlignCenter);
    const QIcon doApp = plataforma::IconeDasJanelas::atual();
    if (!doApp.isNull()) icone->setPixmap(doApp.pixmap(QSize(32, 32), vista->devicePixelRatioF()));

    QLabel* nome = rotulo(vista, QStringLiteral("Nembra"), Fontes::sistema(13, QFont::DemiBold), Cores::rotulo(paleta));
    nome->setGeometry(quadro(52, 25, 180, 17, h));

    const QString textoDaLinha = app.linhaDaPlaca();
    auto* linha = new LinhaCortada(textoDaLinha, vista);
    linha->setFont(Fontes::sistema(11.5));
    QPalette corDaLinha = linha->palette();
    corDaLinha.setColor(QPalette::WindowText, Cores::secundario(paleta));
    linha->setPalette(corDaLinha);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setGeometry(quadro(66, 7, 170, 16, h));
    linha->cortar();

    const QString manter = t(textos, "Manter o Mac acordado");
    auto* chave = new Interruptor(acordado, vista);
    chave->setGeometry(quadro(286 - chave->width(), static_cast<int>((h - chave->height()) * 0.5), chave->width(),
                              chave->height(), h));
    chave->setAccessibleName(manter);
    QObject::connect(chave, &QAbstractButton::clicked, chave, [chave] { Alvo::compartilhado().interruptor(chave); });
    // In a wider menu the switch stays at the right edge and the line takes the room between.
    vista->prenderADireita(chave, margemDireita);
    vista->esticar(linha, larguraDaPlaca - linha->geometry().right() - 1);

    QWidgetAction* item = embrulhar(vista, dono);
    plataforma::definirEquivalentes(item, itensDoTopo(app, item));
    return item;
}

QWidgetAction* tempos(AppDelegate& app, QObject* dono) {
    const Localizacao& textos = app.textos();
    auto* vista = new VistaDaPlaca(larguraDaPlaca, 32);
    QWidgetAction* item = embrulhar(vista, dono);

    int x = 12;
    for (const Tempo& tempo : tabelaDeTempos) {
        const bool marcado = app.estadoMostrado().escolheu(tempo.segundos);
        const QString titulo = t(textos, tempo.titulo);
        const QString longo = t(textos, tempo.longo);

        auto* chip = new Chip(titulo, marcado, textos, vista);
        chip->setAccessibleName(longo);
        chip->setToolTip(longo);
        chip->objeto = tempo.segundos;
        QObject::connect(chip, &QAbstractButton::clicked, chip, [chip] { Alvo::compartilhado().ligarPeloChip(chip); });
        chip->setGeometry(quadro(x, 5, chip->width(), chip->height(), vista->height()));
        x += chip->width() + 6;
    }
    // Wider fonts than the row was drawn for must not cut the last chip off: the row, and the
    // menu with it, grows to hold its chips; the last one ends no further right than the
    // header's switch and the footer's tag.
    vista->setMinimumWidth(std::max(larguraDaPlaca, x - 6 + margemDireita));
    vista->resize(vista->minimumWidth(), vista->height());
    plataforma::definirEquivalentes(item, itensDosTempos(app, item));
    return item;
}

QWidgetAction* rodape(const Localizacao& textos, QObject* dono) {
    struct Entrada {
        std::string_view titulo;
        std::string_view longo;
        void (Alvo::*acao)(QObject*);
    };
    const std::array<Entrada, 2> entradas{{
        {"Sobre", "Sobre o Nembra", &Alvo::sobre},
        {"Sair", "Sair do Nembra", &Alvo::sair},
    }};

    const QPalette paleta = paletaDoMenu();
    auto* vista = new VistaDaPlaca(larguraDaPlaca, 26);
    const int h = vista->height();
    QWidgetAction* item = embrulhar(vista, dono);

    int x = 14;
    for (std::size_t i = 0; i < entradas.size(); ++i) {
        const Entrada& e = entradas[i];
        if (i > 0) {
            QLabel* ponto = rotuloAjustado(vista, h, QStringLiteral("·"), Fontes::sistema(12), Cores::terciario(paleta), x, 5);
            x += ponto->width() + 4;
        }
        const QString titulo = t(textos, e.titulo);
        auto* botao = new BotaoDoRodape(titulo, vista);
        botao->setAccessibleName(t(textos, e.longo));
        botao->setGeometry(quadro(x, 4, botao->width(), botao->height(), h));
        x += botao->width() + 4;
        const auto acao = e.acao;
        QObject::connect(botao, &QAbstractButton::clicked, botao, [botao, acao] { (Alvo::compartilhado().*acao)(botao); });
    }

    QLabel* marca = rotulo(vista, QStringLiteral("SORVANE · TX-09"), Fontes::monoespacada(10.5, QFont::DemiBold),
                           Cores::secundario(paleta));
    marca->adjustSize();
    marca->setGeometry(quadro(286 - marca->width(), 6, marca->width(), marca->height(), h));
    vista->prenderADireita(marca, margemDireita);

    plataforma::definirEquivalentes(item, itensDoRodape(textos, item));
    return item;
}

Alvo& Alvo::compartilhado() {
    // Never destroyed: menus of any moment may still point here.
    static Alvo* const alvo = new Alvo;
    return *alvo;
}

void Alvo::interruptor(QObject* remetente) {
    fecharMenuDe(remetente);
    if (!app) return;
    if (app->falhou) {
        app->aplicarTrava();
    } else {
        app->receber(Evento::clique());
    }
}

void Alvo::ligarPeloChip(QObject* remetente) {
    fecharMenuDe(remetente);
    if (!app) return;
    std::optional<double> segundos;
    if (auto* chip = qobject_cast<Chip*>(remetente)) {
        segundos = chip->objeto;
    } else if (auto* acao = qobject_cast<QAction*>(remetente)) {
        const QVariant dado = acao->data();
        if (dado.typeId() == QMetaType::Double) segundos = dado.toDouble();
    } else {
        return;
    }
    app->receber(Evento::ligar(segundos));
}

void Alvo::sobre(QObject* remetente) {
    fecharMenuDe(remetente);
    if (!app) return;
    if (app->servicos().mostrarBoasVindas) app->servicos().mostrarBoasVindas();
}

void Alvo::sair(QObject* remetente) {
    fecharMenuDe(remetente);
    if (!app) return;
    if (app->servicos().terminar) app->servicos().terminar();
}

}  // namespace lumora::Placa
