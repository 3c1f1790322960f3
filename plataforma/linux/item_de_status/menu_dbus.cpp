// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/menu_dbus.hpp"

#include "plataforma/linux/sessao/chamada_do_usuario.hpp"

#include <QActionGroup>
#include <QBuffer>
#include <QDBusAbstractAdaptor>
#include <QDBusError>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QWidgetAction>
#include <algorithm>

#include "plataforma/equivalentes_de_menu.hpp"

namespace plataforma {

namespace {

// Qt marks the mnemonic with "&" ("&&" is a plain "&"); dbusmenu with "_" ("__" is a plain "_").
QString rotulo(const QString& texto) {
    QString saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == u'&') {
            // The pair is consumed at once, so its second half is not read as a new mark: "A && B"
            // gives "A & B", "&Sair" gives "_Sair" and "a_b" gives "a__b". An "&" that ends the
            // text marks nothing and is dropped.
            if (i + 1 < texto.size() && texto.at(i + 1) == u'&') {
                saida += u'&';
                ++i;
            } else if (i + 1 < texto.size()) {
                saida += u'_';
            }
        } else if (c == u'_') {
            saida += QStringLiteral("__");
        } else {
            saida += c;
        }
    }
    return saida;
}

// Empty when the icon yields no pixmap; propriedadesDoNo() then leaves "icon-data" out altogether.
QByteArray png(const QIcon& icone) {
    const QPixmap imagem = icone.pixmap(QSize(16, 16));
    if (imagem.isNull()) return {};
    QByteArray dados;
    QBuffer saida(&dados);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, "PNG");
    return dados;
}

// What a host assumes for a property the item does not send.
QVariant padrao(const QString& nome) {
    // The invalid value at the end stands for "no default"; propriedade() turns it into a failure.
    if (nome == u"type") return QStringLiteral("standard");
    if (nome == u"label") return QString();
    if (nome == u"enabled" || nome == u"visible") return true;
    return {};
}

// An empty name list asks for everything. A name the item does not have is left out, not filled in
// from padrao().
QVariantMap filtrar(const QVariantMap& todas, const QStringList& nomes) {
    if (nomes.isEmpty()) return todas;
    QVariantMap saida;
    for (const QString& nome : nomes) {
        const auto it = todas.constFind(nome);
        if (it != todas.constEnd()) saida.insert(nome, it.value());
    }
    return saida;
}

const QString erroDeId = QStringLiteral("com.canonical.dbusmenu.UnknownId");

}  // namespace

// The D-Bus face of MenuDBus, with no state of its own. Each slot that reaches the menu asks
// doUsuario() first and hands back an empty value when that says no, leaving the menu untouched.
// Signals are emitted on it by MenuDBus.
class AdaptadorMenuDBus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)
public:
    // The menu is the parent because ExportAdaptors publishes the adaptors that are children of
    // the registered object; it is also deleted with it.
    explicit AdaptadorMenuDBus(MenuDBus* menu) : QDBusAbstractAdaptor(menu), menu_(menu) {}

    uint Version() const { return 3; }
    QString TextDirection() const {
        return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
    }
    QString Status() const { return QStringLiteral("normal"); }
    QStringList IconThemePath() const { return {}; }

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   plataforma::dbusmenu::ItemDoLayout& layout) {
        if (!menu_->doUsuario()) return 0;
        // The revision is read after this call, since layout() may make the first build and raise
        // it.
        if (!menu_->layout(parentId, recursionDepth, propertyNames, layout)) semId(parentId);
        return menu_->revisao_;
    }

    plataforma::dbusmenu::ListaDePropriedades GetGroupProperties(const QList<int>& ids,
                                                                const QStringList& propertyNames) {
        if (!menu_->doUsuario()) return {};
        // Ids that no longer exist are missing from the answer; they raise no error.
        return menu_->propriedadesDe(ids, propertyNames);
    }

    QDBusVariant GetProperty(int id, const QString& name) {
        if (!menu_->doUsuario()) return QDBusVariant(QString());
        QVariant valor;
        // Fails both for an unknown item and for a property that the item lacks and that has no
        // default.
        if (!menu_->propriedade(id, name, valor)) {
            menu_->recusar(QDBusError::errorString(QDBusError::InvalidArgs),
                           QStringLiteral("no property %1 on item %2").arg(name).arg(id));
            return QDBusVariant(QString());
        }
        return QDBusVariant(valor);
    }

    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp) {
        Q_UNUSED(data);
        Q_UNUSED(timestamp);
        if (!menu_->doUsuario()) return;
        // A click is only queued here: the reply does not wait for the action to run.
        if (!menu_->evento(id, eventId)) semId(id);
    }

    QList<int> EventGroup(const plataforma::dbusmenu::ListaDeEventos& events) {
        QList<int> erros;
        if (!menu_->doUsuario()) return erros;
        for (const auto& e : events)
            if (!menu_->evento(e.id, e.evento)) erros.append(e.id);
        // Only a group that failed entirely is an error: with 2 of 3 ids unknown the reply lists
        // those 2, with 3 of 3 the call is refused. An empty group is fine.
        if (!events.isEmpty() && erros.size() == events.size())
            menu_->recusar(erroDeId, QStringLiteral("none of the items exists"));
        return erros;
    }

    bool AboutToShow(int id) {
        bool precisa = false;
        if (!menu_->doUsuario()) return precisa;
        if (!menu_->vaiMostrar(id, precisa)) semId(id);
        return precisa;
    }

    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
        QList<int> atualizar;
        idErrors.clear();
        if (!menu_->doUsuario()) return atualizar;
        // The root last: its new build would leave the other ids of the group unknown.
        for (int id : ids) {
            bool precisa = false;
            if (id == 0) continue;
            if (!menu_->vaiMostrar(id, precisa))
                idErrors.append(id);
            else if (precisa)
                atualizar.append(id);
        }
        // Handled once however often 0 is listed. Its result needs no check, as vaiMostrar()
        // accepts the root in every case; a group holding 0 therefore cannot count as failed
        // entirely below.
        if (ids.contains(0)) {
            bool precisa = false;
            menu_->vaiMostrar(0, precisa);
            if (precisa) atualizar.append(0);
        }
        if (!ids.isEmpty() && idErrors.size() == ids.size())
            menu_->recusar(erroDeId, QStringLiteral("none of the items exists"));
        return atualizar;
    }

signals:
    void ItemsPropertiesUpdated(const plataforma::dbusmenu::ListaDePropriedades& updatedProps,
                                const plataforma::dbusmenu::ListaDeRemovidas& removedProps);
    // `parent` 0 makes the host read the whole menu again; the id of a submenu limits that to its
    // branch.
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    void semId(int id) { menu_->recusar(erroDeId, QStringLiteral("no item %1").arg(id)); }

    MenuDBus* menu_;
};

// Calls made from inside the program carry no D-Bus message and pass; only those from the bus are
// checked.
bool MenuDBus::doUsuario() { return !calledFromDBus() || chamadaDoUsuario(connection(), message()); }

// The types and the adaptor come before registerObject(), so the object is complete when its path
// appears on the bus.
MenuDBus::MenuDBus(QDBusConnection conexao, QString caminho, QObject* pai)
    : QObject(pai), conexao_(std::move(conexao)), caminho_(std::move(caminho)) {
    dbusmenu::registrarTipos();
    adaptador_ = new AdaptadorMenuDBus(this);
    // The root exists before any build and without a source, so a host asking for id 0 finds an
    // empty menu, not an error.
    nos_[0] = No{};
    exportado_ = conexao_.registerObject(caminho_, this, QDBusConnection::ExportAdaptors);
}

MenuDBus::~MenuDBus() {
    // Only a path this object managed to register is taken off the bus.
    if (exportado_) conexao_.unregisterObject(caminho_);
    // Cut before the menus die, so that no late change of an action reaches mudou() during the
    // teardown.
    for (auto& [id, no] : nos_) {
        if (no.acao) QObject::disconnect(no.acao, nullptr, this, nullptr);
        if (no.titular) QObject::disconnect(no.titular, nullptr, this, nullptr);
    }
    nos_.clear();
    if (disparando_ > 0) {
        // An action of these menus is running right now (it ended up deleting us): its menus
        // go once it has returned to the event loop.
        if (atual_) atual_.release()->deleteLater();
        for (auto& m : aposentados_)
            if (m) m.release()->deleteLater();
    }
    // Menus handed to deleteLater() above have left these pointers null; whatever is still owned
    // is deleted here.
    aposentados_.clear();
    atual_.reset();
}

// Only stored: a build already made stays in place until the next one.
void MenuDBus::definirFonte(Fonte fonte) { fonte_ = std::move(fonte); }

// Replaces the build even when it would look the same; false only when there is no source.
bool MenuDBus::reconstruir() {
    if (!construir()) return false;
    emit adaptador_->LayoutUpdated(revisao_, 0);
    return true;
}

bool MenuDBus::atualizar() {
    // Nobody has read a build yet: whoever asks first reads the state of that moment.
    if (!construido_) return false;
    if (!construir(true)) return false;
    emit adaptador_->LayoutUpdated(revisao_, 0);
    return true;
}

// Both the action and the item it stands in for lead to the same id, because the visibility and
// the enabled state sent are worked out from the two.
void MenuDBus::ligar(Nos& nos) {
    for (auto& [id, no] : nos) {
        const int item = id;
        if (no.acao) connect(no.acao, &QAction::changed, this, [this, item] { mudou(item); });
        if (no.titular) connect(no.titular, &QAction::changed, this, [this, item] { mudou(item); });
    }
}

// Cuts every connection from these actions to this object, whichever id it was made for. Run it
// before ligar() when both sets may share actions, or the new connections go as well.
void MenuDBus::desligar(Nos& nos) {
    for (auto& [id, no] : nos) {
        if (no.acao) QObject::disconnect(no.acao, nullptr, this, nullptr);
        if (no.titular) QObject::disconnect(no.titular, nullptr, this, nullptr);
    }
}

// Makes a menu from the source, numbers it and puts it in place of the present build; the caller
// sends the signal. True when the build was replaced. A source that returns null counts as a build
// too, one with the root alone.
bool MenuDBus::construir(bool soSeMudou, bool vaiMostrar) {
    if (!fonte_) return false;
    std::unique_ptr<QMenu> novo = fonte_();
    // Emitted before numbering, so items the menu adds in response are part of the build.
    if (novo && vaiMostrar) emit novo->aboutToShow();

    Nos novos;
    novos[0] = No{};
    if (novo) {
        QSet<const QMenu*> abertos;
        numerar(novos, novo.get(), 0, abertos);
    }
    // The old side is compared as the source made it, not as its submenus later filled themselves;
    // otherwise every filled submenu would look like a change. Nothing is connected yet, so on a
    // match the new menu is simply dropped.
    if (soSeMudou && construido_ && aparencia(novos, 0) == aparencia(nos_, 0, &originais_)) return false;

    // The old connections go first: a source may use the same actions in both builds.
    desligar(nos_);
    ligar(novos);
    nos_ = std::move(novos);
    originais_.clear();
    mudados_.clear();
    aposentar(std::move(atual_));
    atual_ = std::move(novo);
    construido_ = true;
    // These ids belonged to the build just replaced; new items get new numbers.
    mostrados_.clear();
    ++revisao_;
    return true;
}

// Lets a submenu fill itself as if it were opening, then takes in what it now holds. True, with a
// signal for this branch, only when it shows something different; false as well for an item that
// is gone or has no submenu.
bool MenuDBus::mostrarSubmenu(int id) {
    const auto it = nos_.find(id);
    if (it == nos_.end() || !it->second.acao) return false;
    QMenu* submenu = it->second.acao->menu();
    if (!submenu) return false;
    // Read before the menu fills itself, which may delete the items it had.
    QVariantList antes, daFonte;
    for (int filho : it->second.filhos) antes.append(aparencia(nos_, filho));
    // Two readings are taken: `antes` is what the host was last given, and `daFonte`, only on the
    // first filling, is what the source had put there.
    const bool primeiraVez = !originais_.count(id);
    if (primeiraVez)
        for (int filho : it->second.filhos) daFonte.append(aparencia(nos_, filho, &originais_));

    QPointer<QMenu> vivo(submenu);
    emit submenu->aboutToShow();
    // The handlers may have deleted the submenu or caused a new build, so both are looked up again
    // and `it` is not used past this point.
    if (!vivo || !nos_.count(id)) return false;

    Nos novos;
    // A temporary node under the submenu's own id, for numerar() to hang the new children on.
    novos[id] = No{};
    QSet<const QMenu*> abertos;
    numerar(novos, submenu, id, abertos);
    QVariantList depois;
    for (int filho : novos[id].filhos) depois.append(aparencia(novos, filho));
    if (antes == depois) {
        // It shows what it showed, maybe through new items (it filled itself anew): the ids
        // stay, and now stand for those.
        const std::vector<int>& velhos = nos_[id].filhos;
        const std::vector<int>& feitos = novos[id].filhos;
        // Equal appearance means trees of the same shape, so old and new items pair up by
        // position. The fresh numbers are thrown away and the revision stays.
        for (std::size_t i = 0; i < velhos.size() && i < feitos.size(); ++i) trocarAcoes(velhos[i], novos, feitos[i]);
        return false;
    }

    // What the source had there, before the first time it filled itself.
    if (primeiraVez) originais_[id] = daFonte;
    // The items it showed before go, with everything below them.
    Nos velhos;
    // A list of ids still to remove, walked without recursion: taking out an item adds its
    // children to the list. With 4 holding 5 and 6, and 6 holding 7, they go in the order 4, 6, 7,
    // 5.
    std::vector<int> pendentes(nos_[id].filhos.begin(), nos_[id].filhos.end());
    while (!pendentes.empty()) {
        auto no = nos_.extract(pendentes.back());
        pendentes.pop_back();
        if (no.empty()) continue;
        pendentes.insert(pendentes.end(), no.mapped().filhos.begin(), no.mapped().filhos.end());
        originais_.erase(no.key());
        mudados_.remove(no.key());
        velhos.insert(std::move(no));
    }
    // Before ligar() below, since a submenu may keep some of its actions when it fills itself.
    desligar(velhos);
    nos_[id].filhos = std::move(novos[id].filhos);
    // The temporary node has given up its children; only real items are to be merged.
    novos.erase(id);
    ligar(novos);
    // Numbers are handed out upwards by proximoId_, so no new id meets one already in the map.
    nos_.merge(novos);
    ++revisao_;
    emit adaptador_->LayoutUpdated(revisao_, id);
    return true;
}

void MenuDBus::encherSubmenus() {
    // The ids are collected first because mostrarSubmenu() adds and removes nodes, which must not
    // happen while the map is being walked. Submenus that appear during the filling are not in the
    // list and wait for their own opening.
    std::vector<int> submenus;
    for (const auto& [id, no] : nos_)
        if (id != 0 && no.acao && no.acao->menu()) submenus.push_back(id);
    // Filling one may replace the items below it, submenus among them. Filled, each counts as
    // shown for this opening: its own "opened" then reads nothing again.
    for (int id : submenus)
        if (nos_.count(id)) {
            mostrarSubmenu(id);
            mostrados_.insert(id);
        }
}

// Points an id the host already knows, and those below it, at the actions of the new items.
// `enviadas` is kept, as both look the same.
void MenuDBus::trocarAcoes(int id, const Nos& novos, int novoId) {
    No& no = nos_[id];
    const No& novo = novos.at(novoId);
    if (no.acao != novo.acao || no.titular != novo.titular) {
        // One-node maps let desligar() and ligar() serve a single item: this copy holds the old
        // actions, `ligado` the new ones.
        Nos so{{id, no}};
        desligar(so);
        no.acao = novo.acao;
        no.titular = novo.titular;
        Nos ligado{{id, no}};
        ligar(ligado);
    }
    for (std::size_t i = 0; i < no.filhos.size() && i < novo.filhos.size(); ++i)
        trocarAcoes(no.filhos[i], novos, novo.filhos[i]);
}

// What an item shows, as a nested list of properties and children. Ids are left out, so an item
// numbered 5 in one build and 12 in the next compares equal. With `originais`, the children
// recorded there replace the present ones.
QVariant MenuDBus::aparencia(const Nos& nos, int id, const Originais* originais) {
    const auto it = nos.find(id);
    if (it == nos.end()) return {};
    QVariantList filhos;
    const auto original = originais ? originais->find(id) : Originais::const_iterator();
    if (originais && original != originais->end()) {
        filhos = original->second;
    } else {
        for (int filho : it->second.filhos) filhos.append(aparencia(nos, filho, originais));
    }
    return QVariantList{propriedadesDoNo(id, it->second), filhos};
}

void MenuDBus::garantirConstruido() {
    // The first build has nothing to update: whoever asks reads it now.
    if (!construido_) construir();
}

void MenuDBus::numerar(Nos& nos, QMenu* menu, int pai, QSet<const QMenu*>& abertos) {
    if (abertos.contains(menu)) return;  // a submenu holding itself
    abertos.insert(menu);
    for (QAction* acao : menu->actions()) acrescentar(nos, acao, nullptr, pai, abertos);
    // `abertos` holds only the menus on the way down to this one, so a submenu used in two places
    // is numbered twice and only a loop is cut.
    abertos.remove(menu);
}

void MenuDBus::acrescentar(Nos& nos, QAction* acao, QAction* titular, int pai, QSet<const QMenu*>& abertos) {
    const QList<QAction*> planos = equivalentes(acao);
    if (!planos.isEmpty()) {
        // The outermost item stays the holder, even when an equivalent has equivalents of its own.
        for (QAction* plano : planos) acrescentar(nos, plano, titular ? titular : acao, pai, abertos);
        return;
    }
    if (qobject_cast<QWidgetAction*>(acao)) return;  // a view with nothing plain to show

    // Numbers run depth first: starting at 7, an item with two children takes 7, they take 8 and
    // 9, and the next item beside it gets 10.
    const int id = proximoId_++;
    No& no = nos[id];
    no.acao = acao;
    no.titular = titular;
    no.pai = pai;
    nos[pai].filhos.push_back(id);
    if (QMenu* submenu = acao->menu()) numerar(nos, submenu, id, abertos);
    // The starting point for enviarMudancas(), which sends only what differs from this.
    no.enviadas = propriedadesDoNo(id, no);
}

// Read from the action each time, not stored, so a host gets the present state even before a
// change signal has gone out.
QVariantMap MenuDBus::propriedadesDoNo(int id, const No& no) {
    QVariantMap p;
    if (id == 0) {
        p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        return p;
    }
    const QAction* a = no.acao;
    if (!a) {  // deleted by its owner since the build
        p.insert(QStringLiteral("visible"), false);
        return p;
    }
    const bool visivel = a->isVisible() && (!no.titular || no.titular->isVisible());
    // Qt disables whatever it hides; hidden, an item is no less usable than it was.
    const auto usavel = [](const QAction* x) { return x->isEnabled() || !x->isVisible(); };
    // A hidden item thus goes out as enabled but not visible, and hiding a usable item changes one
    // property instead of two.
    const bool ativo = usavel(a) && (!no.titular || usavel(no.titular));

    if (a->isSeparator() && a->text().isEmpty()) {
        p.insert(QStringLiteral("type"), QStringLiteral("separator"));
        p.insert(QStringLiteral("visible"), visivel);
        return p;
    }
    p.insert(QStringLiteral("label"), rotulo(a->text()));
    // A separator with a text is a section header: a label nobody can click.
    p.insert(QStringLiteral("enabled"), ativo && !a->isSeparator());
    p.insert(QStringLiteral("visible"), visivel);
    if (a->isCheckable() && !a->isSeparator()) {
        const QActionGroup* grupo = a->actionGroup();
        // Any group with an exclusion policy makes its items radio buttons, including one that
        // allows none to be checked.
        const bool radio = grupo && grupo->exclusionPolicy() != QActionGroup::ExclusionPolicy::None;
        p.insert(QStringLiteral("toggle-type"), radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
        p.insert(QStringLiteral("toggle-state"), a->isChecked() ? 1 : 0);
    }
    if (!a->icon().isNull() && a->isIconVisibleInMenu()) {
        const QByteArray dados = png(a->icon());
        if (!dados.isEmpty()) p.insert(QStringLiteral("icon-data"), dados);
    }
    // Set for an empty submenu too: it may fill itself only when the host opens it.
    if (a->menu() && !a->isSeparator()) p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return p;
}

// Depth 0 gives the item alone, 1 adds its children, and a negative depth the whole branch. Asked
// with 2, the children are read with 1 and the grandchildren with 0. False only for an unknown id.
bool MenuDBus::layout(int id, int profundidade, const QStringList& nomes, dbusmenu::ItemDoLayout& saida) {
    garantirConstruido();
    const auto it = nos_.find(id);
    if (it == nos_.end()) return false;
    saida.id = id;
    saida.propriedades = filtrar(propriedadesDoNo(id, it->second), nomes);
    saida.filhos.clear();
    if (profundidade == 0) return true;
    for (int filho : it->second.filhos) {
        dbusmenu::ItemDoLayout item;
        layout(filho, profundidade < 0 ? -1 : profundidade - 1, nomes, item);
        saida.filhos.append(item);
    }
    return true;
}

dbusmenu::ListaDePropriedades MenuDBus::propriedadesDe(const QList<int>& ids, const QStringList& nomes) {
    garantirConstruido();
    dbusmenu::ListaDePropriedades lista;
    // No ids means every item, the root included.
    if (ids.isEmpty()) {
        for (const auto& [id, no] : nos_) lista.append({id, filtrar(propriedadesDoNo(id, no), nomes)});
        return lista;
    }
    for (int id : ids) {
        const auto it = nos_.find(id);
        if (it != nos_.end()) lista.append({id, filtrar(propriedadesDoNo(id, it->second), nomes)});
    }
    return lista;
}

bool MenuDBus::propriedade(int id, const QString& nome, QVariant& saida) {
    garantirConstruido();
    const auto it = nos_.find(id);
    if (it == nos_.end()) return false;
    const QVariantMap todas = propriedadesDoNo(id, it->second);
    // A separator asked for "enabled" answers true from the defaults; an item without an icon
    // asked for "icon-data" has neither value nor default, and fails.
    saida = todas.value(nome, padrao(nome));
    return saida.isValid();
}

// False only for an unknown id; kinds of event with nothing to do here still count as accepted.
bool MenuDBus::evento(int id, const QString& evento) {
    garantirConstruido();
    const auto it = nos_.find(id);
    if (it == nos_.end()) return false;
    // Some hosts (GNOME Shell's AppIndicator) build every submenu anew, closed, on any change of
    // the layout: one that fills itself only as it opens there would fold the menu up at once.
    // As the whole menu opens, with no submenu open yet, they are filled.
    if (id == 0 && (evento == u"opened" || evento == u"closed")) {
        // Remembered for vaiMostrar(), which must fill a new build made while the menu is open.
        raizAberta_ = evento == u"opened";
        if (raizAberta_)
            encherSubmenus();
        else
            mostrados_.clear();
        return true;
    }
    // A host that opens a submenu without asking first whether it is about to show gets it
    // filled all the same; one that asked keeps what it was given for this opening.
    if (evento == u"opened" && id != 0 && !mostrados_.contains(id)) {
        mostrados_.insert(id);
        mostrarSubmenu(id);
        return true;
    }
    // The next opening may fill the submenu again.
    if (evento == u"closed") mostrados_.remove(id);
    if (evento != u"clicked" || !it->second.acao) return true;  // "opened", "closed", "hovered"

    // The click runs from the event loop, outside the D-Bus call, since the action may rebuild or
    // delete these menus. By then the action may be gone, hence the guarded pointers.
    QPointer<QAction> acao = it->second.acao;
    QPointer<MenuDBus> eu(this);
    QMetaObject::invokeMethod(
        this,
        [eu, acao] {
            if (!eu || !acao) return;
            // A count, not a flag: an action that runs its own event loop can let another click
            // start inside it. While it is above zero no retired menu is deleted.
            ++eu->disparando_;
            acao->trigger();
            // The action may have deleted this object, so nothing of it is touched before this
            // check.
            if (!eu) return;
            // Once the outermost action has returned, the menus held back meanwhile go, all but
            // the newest: of 3 retired, the first 2.
            if (--eu->disparando_ == 0 && eu->aposentados_.size() > 1)
                eu->aposentados_.erase(eu->aposentados_.begin(), eu->aposentados_.end() - 1);
        },
        Qt::QueuedConnection);
    return true;
}

bool MenuDBus::vaiMostrar(int id, bool& precisaAtualizar) {
    precisaAtualizar = false;
    if (id == 0) {
        // The whole menu is about to open: it shows the state of this moment.
        precisaAtualizar = construir(false, true);
        // The new build of a menu already open (GNOME asks after saying it opened) is filled too.
        if (precisaAtualizar && raizAberta_) encherSubmenus();
        // Sent after the filling, so the revision announced already covers it.
        if (precisaAtualizar)
            emit adaptador_->LayoutUpdated(revisao_, 0);
        else
            garantirConstruido();
        return true;
    }
    garantirConstruido();
    if (!nos_.count(id)) return false;
    // Marked first, so the "opened" that follows does not fill it a second time.
    mostrados_.insert(id);
    precisaAtualizar = mostrarSubmenu(id);
    return true;
}

void MenuDBus::mudou(int id) {
    if (!nos_.count(id)) return;
    // Only the first change of a batch queues the sending; later ones just join the set.
    const bool primeiro = mudados_.isEmpty();
    mudados_.insert(id);
    // Changes made together go out together.
    if (primeiro) QMetaObject::invokeMethod(this, &MenuDBus::enviarMudancas, Qt::QueuedConnection);
}

// Sends what differs from `enviadas`: checking an item sends only "toggle-state", and losing its
// icon sends "icon-data" as removed. A change undone before this runs sends nothing.
void MenuDBus::enviarMudancas() {
    dbusmenu::ListaDePropriedades atualizadas;
    dbusmenu::ListaDeRemovidas removidas;
    QList<int> ids = mudados_.values();
    std::sort(ids.begin(), ids.end());
    // Emptied before the loop, so a change arriving from here on starts a batch of its own.
    mudados_.clear();
    for (int id : ids) {
        const auto it = nos_.find(id);
        if (it == nos_.end()) continue;
        No& no = it->second;
        const QVariantMap novas = propriedadesDoNo(id, no);
        QVariantMap diferentes;
        for (auto p = novas.constBegin(); p != novas.constEnd(); ++p)
            if (no.enviadas.value(p.key()) != p.value()) diferentes.insert(p.key(), p.value());
        QStringList sumiram;
        for (auto p = no.enviadas.constBegin(); p != no.enviadas.constEnd(); ++p)
            if (!novas.contains(p.key())) sumiram.append(p.key());
        no.enviadas = novas;
        if (!diferentes.isEmpty()) atualizadas.append({id, diferentes});
        if (!sumiram.isEmpty()) removidas.append({id, sumiram});
    }
    if (!atualizadas.isEmpty() || !removidas.isEmpty())
        emit adaptador_->ItemsPropertiesUpdated(atualizadas, removidas);
}

// Takes over a replaced build. With no action running only the newest is kept, so a second one
// retired deletes the first; during an action they pile up until it returns.
void MenuDBus::aposentar(std::unique_ptr<QMenu> menu) {
    if (!menu) return;
    // The build before stays alive a little: an event for it may already wait in the queue.
    aposentados_.push_back(std::move(menu));
    if (disparando_ == 0 && aposentados_.size() > 1)
        aposentados_.erase(aposentados_.begin(), aposentados_.end() - 1);
}

}  // namespace plataforma

#include "menu_dbus.moc"
