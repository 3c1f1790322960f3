// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "plataforma/linux/item_de_status/tipos_dbus_menu.hpp"

class QAction;
class QMenu;

namespace plataforma {

// Exports a QMenu tree as com.canonical.dbusmenu (version 3) at `caminho`, for hosts that draw
// the menu themselves. The tree comes from a source and is built anew whenever the host is
// about to show the whole menu, so it always shows the state of that moment; every build gets
// ids never used before, so an event meant for an item of an older build cannot reach another.
//
// What is exported of each action: its text (mnemonic as "_"), enabled, visible, check mark or
// radio state (radio when it belongs to an exclusive group), its icon as PNG, and its submenu.
// A separator with a text is a section header and shows as a disabled label. Items drawn by a
// view are shown through their plain equivalents (plataforma/equivalentes_de_menu.hpp); a view
// without equivalents is left out. A "clicked" event triggers the action from the event loop,
// after the reply has gone out, so a dialog the action opens never holds the host's call.
//
// As a host is about to show a menu (AboutToShow), that QMenu's aboutToShow is emitted first, as
// Qt emits it before a menu of its own shows: a source may leave what is dear to read (a list of
// the system's) for then. For the root it comes with the new build, before the build is read; for
// a submenu, when what it shows then differs from before, its items below it get new ids, every
// other id stays, and the hosts are told (AboutToShow answers true, and LayoutUpdated names that
// submenu). A later update compares the source's build with what the source had there before the
// submenu filled itself, so a filled submenu stays as it is while nothing else changed.
class MenuDBus : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    MenuDBus(QDBusConnection conexao, QString caminho, QObject* pai = nullptr);
    ~MenuDBus() override;
    MenuDBus(const MenuDBus&) = delete;
    MenuDBus& operator=(const MenuDBus&) = delete;

    using Fonte = std::function<std::unique_ptr<QMenu>()>;
    // Where each build comes from; without one the exported menu is empty.
    void definirFonte(Fonte fonte);

    const QString& caminho() const { return caminho_; }
    // False when the path could not be taken on the connection.
    bool exportado() const { return exportado_; }
    // The menu of the current build, if there is one.
    QMenu* menuAtual() const { return atual_.get(); }

    // Builds the menu anew from the source and tells the hosts (LayoutUpdated). False without
    // a source.
    bool reconstruir();
    // What the menu shows may have changed (the state it reflects did): once a host has read
    // the menu, it is built anew, and when the new build shows anything other than the one the
    // hosts know, it takes that one's place and the hosts are told (LayoutUpdated), so those
    // that keep the layout between openings show the current one. A build that shows the same
    // is dropped: the ids stay and nothing is signalled. True when the hosts were told.
    bool atualizar();

private:
    friend class AdaptadorMenuDBus;

    struct No {
        QPointer<QAction> acao;     // none for the root
        QPointer<QAction> titular;  // the view an equivalent stands for
        int pai = 0;
        std::vector<int> filhos;
        QVariantMap enviadas;       // the properties as the hosts last learnt them
    };

    // The D-Bus side, answered by the adaptor. Each returns false for an unknown id.
    bool layout(int id, int profundidade, const QStringList& nomes, dbusmenu::ItemDoLayout& saida);
    dbusmenu::ListaDePropriedades propriedadesDe(const QList<int>& ids, const QStringList& nomes);
    bool propriedade(int id, const QString& nome, QVariant& saida);
    bool evento(int id, const QString& evento);
    bool vaiMostrar(int id, bool& precisaAtualizar);

    // Answers the call being handled with an error.
    void recusar(const QString& nome, const QString& mensagem) { sendErrorReply(nome, mensagem); }
    // The caller check of every method; the call was answered when false.
    bool doUsuario();

    using Nos = std::map<int, No>;
    // Submenu id → what the source's build showed below it before the submenu filled itself.
    using Originais = std::map<int, QVariantList>;
    // `vaiMostrar`: a host is about to show the menu (the root's aboutToShow goes first).
    bool construir(bool soSeMudou = false, bool vaiMostrar = false);
    void garantirConstruido();
    // The submenu of `id` is about to show; true when what it shows changed.
    bool mostrarSubmenu(int id);
    // The whole menu opened: every submenu that fills itself as it shows is filled now.
    void encherSubmenus();
    void numerar(Nos& nos, QMenu* menu, int pai, QSet<const QMenu*>& abertos);
    void acrescentar(Nos& nos, QAction* acao, QAction* titular, int pai, QSet<const QMenu*>& abertos);
    static QVariantMap propriedadesDoNo(int id, const No& no);
    // What a tree shows from `id` down, without its ids: two builds that show the same are equal.
    // With `originais`, a filled submenu counts as what the source had below it.
    static QVariant aparencia(const Nos& nos, int id, const Originais* originais = nullptr);
    // The item `id` and those below it stand for `novoId` of `novos` and those below it, a tree
    // of the same shape.
    void trocarAcoes(int id, const Nos& novos, int novoId);
    // Each item's changes reach the hosts; or no more.
    void ligar(Nos& nos);
    void desligar(Nos& nos);
    void mudou(int id);
    void enviarMudancas();
    void aposentar(std::unique_ptr<QMenu> menu);

    QDBusConnection conexao_;
    QString caminho_;
    bool exportado_ = false;
    class AdaptadorMenuDBus* adaptador_ = nullptr;
    Fonte fonte_;
    std::unique_ptr<QMenu> atual_;
    bool construido_ = false;
    Nos nos_;
    Originais originais_;
    int proximoId_ = 1;
    uint revisao_ = 0;
    QSet<int> mudados_;
    // Submenus a host has said it is about to show, until it closes them.
    QSet<int> mostrados_;
    // A host has said the whole menu opened ("opened" of the root), until it closes it.
    bool raizAberta_ = false;
    int disparando_ = 0;                          // actions being triggered right now
    std::vector<std::unique_ptr<QMenu>> aposentados_;  // builds kept alive while they are
};

}  // namespace plataforma
