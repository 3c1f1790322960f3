// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/ajustes.hpp"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include "app/controller/app_delegate.hpp"
#include "app/menu/cores.hpp"
#include "app/menu/fontes.hpp"
#include "app/menu/menu.hpp"
#include "app/status/avisos.hpp"
#include "core/formato.hpp"
#include "plataforma/ajustes_do_sistema.hpp"
#include "plataforma/servico_de_login.hpp"
#include "sorvkit/abrir_com_mac.hpp"
#include "sorvkit/idioma.hpp"
#include "sorvkit/suporte.hpp"

namespace lumora::Ajustes {

namespace {

constexpr int largura = 420;

// Created once and never released; the content is the window's only child widget in use.
QWidget* janela_ = nullptr;
QPointer<QWidget> conteudo_;

QString texto(const AppDelegate& app, const char* chave) { return QString::fromStdString(app.textos().texto(chave)); }

plataforma::ServicoDeLogin* servicoDeLogin(const AppDelegate& app) { return app.servicos().servicoDeLogin.get(); }

void porConteudo(AppDelegate& app) {
    auto novo = conteudo(app);
    auto* pilha = static_cast<QVBoxLayout*>(janela_->layout());
    if (conteudo_) {
        // The old content may be the sender of the action that rebuilds it.
        pilha->removeWidget(conteudo_);
        conteudo_->hide();
        conteudo_->deleteLater();
    }
    conteudo_ = novo.release();
    pilha->addWidget(conteudo_);
    conteudo_->show();
    // The window takes the content's fitting size, and keeps it: it is not resizable.
    pilha->activate();
}

QWidget* criarJanela(const AppDelegate& app) {
    auto* j = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowCloseButtonHint);
    j->setObjectName(QStringLiteral("ajustesDoNembra"));
    j->setWindowTitle(texto(app, "Ajustes do Nembra"));
    auto* pilha = new QVBoxLayout(j);
    pilha->setContentsMargins(0, 0, 0, 0);
    pilha->setSizeConstraint(QLayout::SetFixedSize);
    return j;
}

void centrar(QWidget& j) {
    QScreen* tela = j.screen() ? j.screen() : QGuiApplication::primaryScreen();
    if (tela == nullptr) return;
    const QRect area = tela->availableGeometry();
    const QSize tamanho = j.frameGeometry().size();
    j.move(area.x() + (area.width() - tamanho.width()) / 2, area.y() + (area.height() - tamanho.height()) / 2);
}

QWidget* relatorio(AppDelegate& app, QWidget* dono) {
    QAction* acao = app.servicos().itemDeRelatar ? app.servicos().itemDeRelatar(dono) : sorvkit::Suporte::itemDeMenu(dono);
    auto* b = new QPushButton(acao ? acao->text() : QString());
    b->setObjectName(QStringLiteral("relatar"));
    if (acao) QObject::connect(b, &QPushButton::clicked, acao, [acao] { acao->trigger(); });
    return b;
}

QLabel* etiqueta() {
    auto* l = new QLabel(QStringLiteral("SORVANE · TX-09"));
    l->setObjectName(QStringLiteral("etiqueta"));
    l->setTextFormat(Qt::PlainText);
    // The menu's tag, in the same unit: the panel's sizes are pixels.
    l->setFont(Fontes::monoespacada(10.5, QFont::DemiBold));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Cores::secundario(p));
    l->setPalette(p);
    return l;
}

// The language menu as a pop-up: its entries' actions are kept in the target, so that choosing
// in the pop-up triggers the entry of the same place.
QWidget* linhaDoIdioma(AppDelegate& app, Alvo& alvo, QWidget* dono) {
    QPointer<AppDelegate> eu(&app);
    QAction* item = sorvkit::Idioma::itemDeMenu(
        texto(app, "Idioma"), texto(app, "Automático (segue o Mac)"), app.defaults, app.servicos().identificador,
        [eu](sorvkit::Idioma idioma) {
            if (eu) Menu::trocarIdioma(idioma, *eu);
        },
        dono);
    // The submenu, and the entries' target with it, belong to the content.
    const QList<QAction*> entradas = item->menu() ? item->menu()->actions() : QList<QAction*>{};

    auto* popup = new QComboBox();
    popup->setObjectName(QStringLiteral("idioma"));
    alvo.acoesDoIdioma.clear();
    int selecionado = -1;
    for (QAction* entrada : entradas) {
        alvo.acoesDoIdioma.emplace_back(entrada);
        popup->addItem(entrada->text());
        if (selecionado < 0 && entrada->isChecked()) selecionado = popup->count() - 1;
    }
    popup->setCurrentIndex(selecionado);
    popup->setAccessibleName(texto(app, "Idioma"));
    QObject::connect(popup, &QComboBox::activated, &alvo, &Alvo::escolheuIdioma);

    auto* linha = new QWidget();
    auto* fila = new QHBoxLayout(linha);
    fila->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(texto(app, "Idioma") + QLatin1Char(':'));
    rotulo->setTextFormat(Qt::PlainText);
    fila->addWidget(rotulo);
    fila->addWidget(popup);
    return linha;
}

// The battery guard's row: the switch, whose title carries the level, and the level beside it.
QWidget* linhaDaBateria(AppDelegate& app, Alvo& alvo) {
    if (app.prefs.bateriaMinima) alvo.nivelDaBateria = *app.prefs.bateriaMinima;
    const int nivel = alvo.nivelDaBateria;
    auto* linha = new QWidget();
    linha->setObjectName(QStringLiteral("bateria"));
    auto* fila = new QHBoxLayout(linha);
    fila->setContentsMargins(0, 0, 0, 0);
    auto* c = caixa(QString::fromStdString(localizado(app.textos(), "Parar abaixo de %lld%% de bateria", {nivel})),
                    app.prefs.bateriaMinima.has_value(), &Alvo::alternarBateria);
    fila->addWidget(c);
    auto* n = new QSpinBox();
    n->setObjectName(QStringLiteral("nivelDaBateria"));
    n->setRange(Preferencias::menorBateriaMinima, Preferencias::maiorBateriaMinima);
    n->setValue(nivel);
    n->setSuffix(QStringLiteral("%"));
    n->setAccessibleName(c->text());
    // Typing "25" must not pass through 2: the level is taken when editing ends.
    n->setKeyboardTracking(false);
    QObject::connect(n, &QSpinBox::valueChanged, &alvo, &Alvo::escolheuNivelDaBateria);
    fila->addWidget(n);
    fila->addStretch(1);
    return linha;
}

// The two preference switches act through the menu's target, which may not have been used yet.
Menu::Alvo& alvoDoMenu(AppDelegate* app) {
    Menu::Alvo& menu = Menu::Alvo::compartilhado();
    menu.app = app;
    return menu;
}

}  // namespace

Alvo& Alvo::compartilhado() {
    static auto* alvo = new Alvo();
    return *alvo;
}

void Alvo::alternarTempo() {
    alvoDoMenu(app).alternarTempo();
    atualizar();
}

void Alvo::alternarAvisos() {
    alvoDoMenu(app).alternarAvisos();
    atualizar();
}

void Alvo::liberarNotificacoes() {
    alvoDoMenu(app);
    // No refresh: the row follows the presenter's answer the next time the content is built.
    if (app && app->servicos().ajustesDoSistema) app->servicos().ajustesDoSistema->abrirNotificacoes();
}

void Alvo::alternarAbrirComMac() {
    alvoDoMenu(app);
    if (app) {
        if (auto* login = servicoDeLogin(*app)) sorvkit::AbrirComMac::alternar(*login);
    }
    atualizar();
}

void Alvo::aprovarAbrirComMac() {
    alvoDoMenu(app);
    if (!app) return;
    if (auto* login = servicoDeLogin(*app)) sorvkit::AbrirComMac::abrirAjustes(*login);
}

void Alvo::alternarBateria() {
    if (app) app->definirBateriaMinima(app->prefs.bateriaMinima ? std::nullopt : std::optional<int>(nivelDaBateria));
    atualizar();
}

void Alvo::escolheuNivelDaBateria(int nivel) {
    if (!Preferencias::bateriaMinimaValida(nivel)) return;
    nivelDaBateria = nivel;
    // Moving the level of a guard that is off only changes what switching it on will use.
    if (app && app->prefs.bateriaMinima) app->definirBateriaMinima(nivel);
    atualizar();
}

void Alvo::escolheuIdioma(int indice) {
    alvoDoMenu(app);
    if (indice >= 0 && static_cast<std::size_t>(indice) < acoesDoIdioma.size()) {
        if (QAction* acao = acoesDoIdioma[static_cast<std::size_t>(indice)]) acao->trigger();
    }
    atualizar();
}

QWidget* janela() { return janela_; }
QWidget* conteudoAtual() { return conteudo_; }

QCheckBox* caixa(const QString& titulo, bool ligado, Acao acao) {
    auto* c = new QCheckBox(titulo);
    c->setChecked(ligado);
    QObject::connect(c, &QCheckBox::clicked, &Alvo::compartilhado(), acao);
    return c;
}

QPushButton* botao(const QString& titulo, Acao acao) {
    auto* b = new QPushButton(titulo);
    QObject::connect(b, &QPushButton::clicked, &Alvo::compartilhado(), acao);
    return b;
}

std::unique_ptr<QWidget> conteudo(AppDelegate& app) {
    Alvo& alvo = Alvo::compartilhado();
    alvo.app = &app;

    auto raiz = std::make_unique<QWidget>();
    raiz->setObjectName(QStringLiteral("conteudo"));
    raiz->setFixedWidth(largura);
    auto* pilha = new QVBoxLayout(raiz.get());
    pilha->setContentsMargins(20, 20, 20, 16);
    pilha->setSpacing(14);

    auto* opcoes = new QWidget();
    opcoes->setObjectName(QStringLiteral("opcoes"));
    auto* linhas = new QVBoxLayout(opcoes);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(10);
    auto linha = [linhas](QWidget* w) { linhas->addWidget(w, 0, Qt::AlignLeft); };

    linha(caixa(texto(app, "Mostrar tempo restante na barra"), app.prefs.mostrarTempo, &Alvo::alternarTempo));
    if (app.avisos && app.avisos->negado()) {
        linha(botao(texto(app, "Liberar notificações…"), &Alvo::liberarNotificacoes));
    } else {
        linha(caixa(texto(app, "Avisar quando um gatilho ligar ou desligar"), app.prefs.avisar, &Alvo::alternarAvisos));
    }
    const plataforma::ServicoDeLogin* login = servicoDeLogin(app);
    if (login && sorvkit::AbrirComMac::precisaAprovar(*login)) {
        linha(botao(texto(app, "Aprovar em Ajustes › Itens de Início…"), &Alvo::aprovarAbrirComMac));
    } else {
        linha(caixa(texto(app, "Abrir junto com o Mac"), login && sorvkit::AbrirComMac::ligado(*login),
                    &Alvo::alternarAbrirComMac));
    }
    linha(linhaDoIdioma(app, alvo, raiz.get()));
    linha(linhaDaBateria(app, alvo));
    pilha->addWidget(opcoes);

    auto* separador = new QFrame();
    separador->setObjectName(QStringLiteral("separador"));
    separador->setFrameShape(QFrame::HLine);
    separador->setFrameShadow(QFrame::Sunken);
    pilha->addWidget(separador);

    auto* rodape = new QWidget();
    rodape->setObjectName(QStringLiteral("rodape"));
    auto* fila = new QHBoxLayout(rodape);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(relatorio(app, raiz.get()));
    // The free width goes between them: the button at the left, the tag at the right.
    fila->addStretch(1);
    fila->addWidget(etiqueta());
    pilha->addWidget(rodape);

    return raiz;
}

void mostrar(AppDelegate& app) {
    if (janela_ == nullptr) janela_ = criarJanela(app);
    Alvo::compartilhado().app = &app;
    porConteudo(app);
    centrar(*janela_);
    janela_->show();
    // Once shown the frame may be known: centre the whole window, title bar included.
    centrar(*janela_);
    janela_->raise();
    janela_->activateWindow();
}

void atualizar() {
    AppDelegate* app = Alvo::compartilhado().app;
    if (janela_ == nullptr || !janela_->isVisible() || app == nullptr) return;
    porConteudo(*app);
}

}  // namespace lumora::Ajustes
