// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/boas_vindas.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "plataforma/janela_ativa.hpp"
#include "sorvkit/boas_vindas_vista.hpp"

namespace sorvkit::BoasVindas {

namespace {

struct Estado {
    QPointer<Janela> janela;
    std::optional<plataforma::Janela> anterior;
    QMetaObject::Connection aoFechar;
};

Estado& estado() {
    static Estado e;
    return e;
}

// Menus, tooltips and other frameless helpers do not hold the focus the way a window does.
bool titulada(const QWidget* w) {
    const Qt::WindowType tipo = w->windowType();
    return (tipo == Qt::Window || tipo == Qt::Dialog) && !w->windowFlags().testFlag(Qt::FramelessWindowHint);
}

bool outraJanelaVisivel(const QWidget* exceto) {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != exceto && w->isVisible() && titulada(w)) return true;
    return false;
}

void devolverFoco(const Janela* fechada) {
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    // Nembra has no main window: it always runs as an accessory of the tray, so there is no
    // other application policy under which to keep the focus.
    if (outraJanelaVisivel(fechada)) return;
    QTimer::singleShot(0, qApp, [] {
        // A window shown meanwhile (a new welcome window among them) keeps the focus and the
        // memory of whom to give it back to when it closes in turn.
        if (outraJanelaVisivel(nullptr)) return;
        auto& e = estado();
        const auto porta = plataforma::janelaAtiva();
        // With nobody to give the focus to, our window is gone already and the desktop picks.
        if (e.anterior && porta->existe(*e.anterior)) porta->ativar(*e.anterior);
        e.anterior.reset();
    });
}

// Centres the content area: the window manager's frame is not known before it is mapped.
void centrar(QWidget* w) {
    const QScreen* tela = QGuiApplication::primaryScreen();
    if (!tela) return;
    QRect r(QPoint(0, 0), w->size());
    r.moveCenter(tela->availableGeometry().center());
    w->setGeometry(r);
}

}  // namespace

void mostrar(const Conteudo& conteudo, const DoPacote& pacote) {
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    auto& e = estado();
    if (e.janela) {
        Janela* velha = e.janela;
        if (velha->isVisible()) velha->close();
        velha->deleteLater();
        e.janela.clear();
    }

    auto* janela = new Janela;
    janela->setWindowTitle(QString::fromStdString(conteudo.titulo));
    QWidget* raiz = construirConteudo(conteudo, pacote);
    raiz->setParent(janela);
    raiz->move(0, 0);
    raiz->show();
    centrar(janela);
    e.janela = janela;

    if (const auto frente = plataforma::janelaAtiva()->atual(); !frente)
        e.anterior.reset();
    else if (!frente->nossa)
        e.anterior = frente;

    QObject::disconnect(e.aoFechar);
    e.aoFechar = QObject::connect(janela, &Janela::fechando, janela, [janela] { devolverFoco(janela); });

    janela->show();
    janela->activateWindow();
}

QWidget* aberta() {
    const auto& e = estado();
    return e.janela && e.janela->isVisible() ? e.janela.data() : nullptr;
}

QFont fonteDaMarca(double tamanho, const std::optional<std::filesystem::path>& arquivo) {
    const auto registrada = [] { return QFontDatabase::families().contains(QLatin1String(familiaDaMarca)); };
    if (!registrada() && arquivo) QFontDatabase::addApplicationFont(QString::fromStdString(arquivo->string()));
    if (registrada()) {
        QFont f(QString::fromLatin1(familiaDaMarca));
        f.setWeight(QFont::ExtraBold);
        mudarTamanho(f, tamanho);
        return f;
    }
    QFont f = fonteDoSistema(tamanho, QFont::Black);
    f.setStretch(QFont::Condensed);
    return f;
}

const QColor& osso() {
    static const QColor c(237, 235, 230);
    return c;
}

const QColor& preto() {
    static const QColor c(11, 11, 12);
    return c;
}

const QColor& campo() {
    static const QColor c(94, 97, 82);
    return c;
}

Alvo& Alvo::compartilhado() {
    static Alvo a;
    return a;
}

void Alvo::comecar() {
    if (auto& j = estado().janela; j && j->isVisible()) j->close();
}

}  // namespace sorvkit::BoasVindas
