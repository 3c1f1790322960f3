// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/item_de_status_bandeja.hpp"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>
#include <algorithm>

#include "plataforma/linux/item_de_status/cor_do_painel.hpp"
#include "plataforma/linux/item_de_status/desenho_da_bandeja.hpp"
#include "plataforma/linux/item_de_status/lugar_do_menu.hpp"

namespace plataforma {

// Keeps one tray icon and its tooltip in step with the image, badge, title and status sentence,
// and turns tray activations into calls of a single callback. Setters store their value, then
// pintarIcone or atualizarDica rebuilds the picture or the text from the stored fields, so the
// setters can be called in whatever order. An application-wide event filter repaints the icon when
// the panel's ink colour changes. The icon stays hidden until a first image arrives.
ItemDeStatusBandeja::ItemDeStatusBandeja()
    : bandeja_(std::make_unique<QSystemTrayIcon>()), tinta_(corDoPainel()) {
    connect(bandeja_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason motivo) {
                std::optional<CliqueNoItem> clique;
                switch (motivo) {
                    case QSystemTrayIcon::Context:
                        clique = CliqueNoItem{CliqueNoItem::Botao::direito, false};
                        break;
                    case QSystemTrayIcon::Trigger:
                    case QSystemTrayIcon::DoubleClick:  // the second press of two quick clicks
                        // Without Ctrl the optional stays empty, which is how a plain left click
                        // reaches the callback.
                        if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier))
                            clique = CliqueNoItem{CliqueNoItem::Botao::esquerdo, true};
                        break;
                    default:
                        return;
                }
                if (aoClicar_) aoClicar_(clique);
            });
    qApp->installEventFilter(this);
}

ItemDeStatusBandeja::~ItemDeStatusBandeja() {
    // qApp is null once the application object is gone, and then there is no filter left to
    // remove.
    if (qApp) qApp->removeEventFilter(this);
}

void ItemDeStatusBandeja::definirImagem(const ImagemDeStatus& imagem) {
    if (imagem_ == imagem) return;
    imagem_ = imagem;
    pintarIcone();
    atualizarDica();
}

void ItemDeStatusBandeja::definirTitulo(const QString& titulo) {
    titulo_ = titulo;
    atualizarDica();
}

void ItemDeStatusBandeja::definirTextoDoEstado(const QString& texto) {
    textoDoEstado_ = texto;
    atualizarDica();
}

void ItemDeStatusBandeja::aoClicar(std::function<void(std::optional<CliqueNoItem>)> callback) {
    aoClicar_ = std::move(callback);
}

void ItemDeStatusBandeja::definirSelo(const QString& selo) {
    if (selo == selo_) return;
    selo_ = selo;
    pintarIcone();
}

void ItemDeStatusBandeja::mostrarMenu(const MontarMenu& montar) {
    // Both values are copied into the placing function, so it answers for where the pointer was at
    // this call, even if it moves before the menu's size is known.
    const QPoint cursor = QCursor::pos();
    const QRect icone = bandeja_->geometry();
    menuAberto_.abrir(montar, [cursor, icone](QSize tamanho) { return lugarDoMenuNaTela(tamanho, cursor, icone); });
}

// Only the title is trimmed: a title of blanks with an empty sentence gives the description, while
// a sentence of blanks still counts as text.
QString ItemDeStatusBandeja::dica(const QString& titulo, const QString& textoDoEstado,
                                  const QString& descricao) {
    const QString t = titulo.trimmed();
    if (t.isEmpty() && textoDoEstado.isEmpty()) return descricao;
    if (t.isEmpty()) return textoDoEstado;
    if (textoDoEstado.isEmpty()) return t;
    return t + QStringLiteral(" — ") + textoDoEstado;
}

bool ItemDeStatusBandeja::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == qApp && evento->type() == QEvent::ApplicationPaletteChange) {
        const QColor tinta = corDoPainel();
        if (tinta != tinta_) {
            tinta_ = tinta;
            pintarIcone();
        }
    }
    // The base filter returns false, so the palette event still goes on to its receiver.
    return QObject::eventFilter(objeto, evento);
}

void ItemDeStatusBandeja::pintarIcone() {
    if (!imagem_) return;
    const auto igual = [this](const IconePintado& p) {
        return p.imagem == *imagem_ && p.selo == selo_ && p.tinta == tinta_;
    };
    // A hit does not move its entry, so the oldest made goes first: with A, B, C, D stored,
    // showing A again and then E drops A.
    auto pintado = std::find_if(pintados_.begin(), pintados_.end(), igual);
    if (pintado == pintados_.end()) {
        const QIcon icone(new DesenhoDaBandeja(*imagem_, selo_, tinta_));
        // Both eyes and a badge or two: enough to keep every repeat, few enough to stay small.
        if (pintados_.size() == 4) pintados_.erase(pintados_.begin());
        pintados_.push_back({*imagem_, selo_, tinta_, icone});
        // The erase and the push_back invalidate iterators, so the new entry is taken from the
        // end.
        pintado = std::prev(pintados_.end());
    }
    bandeja_->setIcon(pintado->icone);
    // Shown with its first image; without a tray yet, Qt embeds it once a tray appears.
    if (!bandeja_->isVisible()) bandeja_->show();
}

void ItemDeStatusBandeja::atualizarDica() {
    const QString texto = dica(titulo_, textoDoEstado_, imagem_ ? imagem_->descricao : QString());
    if (texto != bandeja_->toolTip()) bandeja_->setToolTip(texto);
}

}  // namespace plataforma
