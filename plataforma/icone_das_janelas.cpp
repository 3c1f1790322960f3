// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/icone_das_janelas.hpp"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>

namespace plataforma {

namespace {

// Watches every window shown, on the application object and for as long as it lives.
class DistribuidorDoIcone : public QObject {
public:
    explicit DistribuidorDoIcone(QObject* aplicativo) : QObject(aplicativo) { aplicativo->installEventFilter(this); }

    std::function<QIcon()> fazer;
    std::optional<QIcon> feito;

    QIcon icone() {
        if (!feito) feito = fazer ? fazer() : QIcon();
        return *feito;
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // The Show event comes before the window is mapped: the manager finds the icon at once.
        if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
            auto* janela = static_cast<QWidget*>(objeto);
            if (emoldurada(*janela) && !janela->testAttribute(Qt::WA_SetWindowIcon)) {
                const QIcon i = icone();
                if (!i.isNull()) janela->setWindowIcon(i);
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    // Popups, tooltips and windows kept away from the manager (the tray icon's) show no icon.
    static bool emoldurada(const QWidget& janela) {
        if (!janela.isWindow() || janela.windowFlags().testFlag(Qt::BypassWindowManagerHint)) return false;
        switch (janela.windowType()) {
            case Qt::Window:
            case Qt::Dialog:
            case Qt::Sheet:
            case Qt::Tool:
                return true;
            default:
                return false;
        }
    }
};

QPointer<DistribuidorDoIcone>& distribuidor() {
    static QPointer<DistribuidorDoIcone> d;
    return d;
}

}  // namespace

void IconeDasJanelas::definir(const QIcon& icone) {
    definir([icone] { return icone; });
}

void IconeDasJanelas::definir(std::function<QIcon()> fazer) {
    auto& d = distribuidor();
    if (!d) {
        if (!qApp) return;
        d = new DistribuidorDoIcone(qApp);
    }
    d->fazer = std::move(fazer);
    d->feito.reset();
}

QIcon IconeDasJanelas::atual() { return distribuidor() ? distribuidor()->icone() : QIcon(); }

}  // namespace plataforma
