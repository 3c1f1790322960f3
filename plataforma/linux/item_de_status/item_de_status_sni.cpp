// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/item_de_status_sni.hpp"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <atomic>
#include <utility>

#include "plataforma/diario.hpp"
#include "plataforma/linux/item_de_status/cor_do_painel.hpp"
#include "plataforma/linux/item_de_status/lugar_do_menu.hpp"
#include "plataforma/linux/item_de_status/menu_dbus.hpp"
#include "plataforma/linux/item_de_status/selo.hpp"
#include "plataforma/linux/sessao/chamada_do_usuario.hpp"

namespace plataforma {

namespace {

const QString servicoDoWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString caminhoDoWatcher = QStringLiteral("/StatusNotifierWatcher");
const QString caminhoDoItem = QStringLiteral("/StatusNotifierItem");
const QString caminhoDoMenuExportado = QStringLiteral("/MenuBar");
const QString semMenu = QStringLiteral("/NO_DBUSMENU");

const Diario& diario() {
    static const Diario d("com.sorvane.nembra", "nembra");
    return d;
}

// A watcher that does not answer within this long counts as refusing.
constexpr int esperaDoWatcher = 5000;

// Items of this process are numbered from 1, so the first one is ...-<pid>-1.
std::atomic<int> ultimoItem{0};

// The signals that may wait for the event loop, one bit each.
enum Sinal : unsigned { novoIcone = 1, novaDica = 2, novoRotulo = 4 };

bool nomeia(const QString& desktopAtual, QStringView nome) {
    const QStringList nomes = desktopAtual.split(u':', Qt::SkipEmptyParts);
    for (const QString& n : nomes)
        if (n.trimmed().compare(nome, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

class AdaptadorSni : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconThemePath READ IconThemePath)
    Q_PROPERTY(QDBusObjectPath Menu READ Menu)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QString IconName READ IconName)
    Q_PROPERTY(plataforma::sni::Pixmaps IconPixmap READ IconPixmap)
    Q_PROPERTY(QString OverlayIconName READ Vazio)
    Q_PROPERTY(plataforma::sni::Pixmaps OverlayIconPixmap READ Nenhum)
    Q_PROPERTY(QString AttentionIconName READ Vazio)
    Q_PROPERTY(plataforma::sni::Pixmaps AttentionIconPixmap READ Nenhum)
    Q_PROPERTY(QString AttentionMovieName READ Vazio)
    Q_PROPERTY(plataforma::sni::Dica ToolTip READ ToolTip)
    Q_PROPERTY(QString XAyatanaLabel READ XAyatanaLabel)
    Q_PROPERTY(QString XAyatanaLabelGuide READ XAyatanaLabelGuide)
public:
    explicit AdaptadorSni(ItemDeStatusSni* item) : QDBusAbstractAdaptor(item), item_(item) {}

    QString Category() const { return QStringLiteral("ApplicationStatus"); }
    QString Id() const { return QStringLiteral("Nembra"); }
    QString Title() const { return QStringLiteral("Nembra"); }
    QString Status() const { return QStringLiteral("Active"); }
    int WindowId() const { return 0; }
    QString IconThemePath() const { return item_->caminhoDosIcones_; }
    QDBusObjectPath Menu() const { return QDBusObjectPath(item_->caminhoDoMenu()); }
    bool ItemIsMenu() const { return false; }
    QString IconName() const { return item_->nomeDoIcone_; }
    plataforma::sni::Pixmaps IconPixmap() const { return item_->pixmaps(); }
    plataforma::sni::Dica ToolTip() const { return item_->dica_; }
    QString XAyatanaLabel() const { return item_->titulo_; }
    QString XAyatanaLabelGuide() const { return QString::fromLatin1(ItemDeStatusSni::guiaDoRotulo); }
    QString Vazio() const { return {}; }
    plataforma::sni::Pixmaps Nenhum() const { return {}; }

    // Each method takes its call's message last (an adaptor has no QDBusContext of its own), for
    // the caller check every exported method makes.
public slots:
    void Activate(int x, int y, const QDBusMessage& chamada) {
        if (doUsuario(chamada)) item_->clicar(std::nullopt, QPoint(x, y));
    }
    void ContextMenu(int x, int y, const QDBusMessage& chamada) {
        if (doUsuario(chamada)) item_->clicar(CliqueNoItem{CliqueNoItem::Botao::direito, false}, QPoint(x, y));
    }
    // A middle click: nothing of ours, on every host.
    void SecondaryActivate(int x, int y, const QDBusMessage& chamada) {
        Q_UNUSED(x);
        Q_UNUSED(y);
        if (doUsuario(chamada)) item_->token_.clear();
    }
    void XAyatanaSecondaryActivate(uint timestamp, const QDBusMessage& chamada) {
        Q_UNUSED(timestamp);
        if (doUsuario(chamada)) item_->token_.clear();
    }
    // Sent before the click it is meant for; the window that click opens is activated with it.
    void ProvideXdgActivationToken(const QString& token, const QDBusMessage& chamada) {
        if (doUsuario(chamada)) item_->token_ = token;
    }
    void Scroll(int delta, const QString& orientation, const QDBusMessage& chamada) {
        Q_UNUSED(delta);
        Q_UNUSED(orientation);
        doUsuario(chamada);
    }

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void XAyatanaNewLabel(const QString& label, const QString& guide);

private:
    bool doUsuario(const QDBusMessage& chamada) { return chamadaDoUsuario(item_->conexao_, chamada); }

    ItemDeStatusSni* item_;
};

ItemDeStatusSni::ItemDeStatusSni(QDBusConnection conexao, QString caminhoDosIcones, AmbienteDoHost ambiente)
    : conexao_(std::move(conexao)),
      caminhoDosIcones_(std::move(caminhoDosIcones)),
      ambiente_(std::move(ambiente)),
      tinta_(corDoPainel()) {
    sni::registrarTipos();
    adaptador_ = new AdaptadorSni(this);

    // The name is ours alone; another item of this process may hold the first numbers.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (int tentativas = 0; tentativas < 64 && nome_.isEmpty(); ++tentativas) {
        const QString nome = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(pid).arg(++ultimoItem);
        if (conexao_.registerService(nome)) nome_ = nome;
    }
    objetoRegistrado_ = conexao_.registerObject(caminhoDoItem, this, QDBusConnection::ExportAdaptors);
    menu_ = new MenuDBus(conexao_, caminhoDoMenuExportado, this);

    observador_ = new QDBusServiceWatcher(servicoDoWatcher, conexao_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(observador_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& novoDono) {
                if (novoDono.isEmpty())
                    perdeuWatcher();
                else
                    registrar();  // a new watcher, or one that restarted: it knows nothing of us
            });
    if (conexao_.interface() && conexao_.interface()->isServiceRegistered(servicoDoWatcher)) registrar();

    qApp->installEventFilter(this);
}

ItemDeStatusSni::~ItemDeStatusSni() {
    if (qApp) qApp->removeEventFilter(this);
    if (objetoRegistrado_) conexao_.unregisterObject(caminhoDoItem);
    if (!nome_.isEmpty()) conexao_.unregisterService(nome_);
}

void ItemDeStatusSni::definirImagem(const ImagemDeStatus& imagem) {
    if (imagem_ == imagem) return;
    imagem_ = imagem;
    atualizarIcone();
    atualizarDica();
}

void ItemDeStatusSni::definirTitulo(const QString& titulo) {
    if (titulo == titulo_) return;
    titulo_ = titulo;
    avisar(novoRotulo);
}

void ItemDeStatusSni::definirSelo(const QString& selo) {
    if (selo == selo_) return;
    selo_ = selo;
    atualizarIcone();
}

void ItemDeStatusSni::definirTextoDoEstado(const QString& texto) {
    if (texto == textoDoEstado_) return;
    textoDoEstado_ = texto;
    atualizarDica();
}

void ItemDeStatusSni::aoClicar(std::function<void(std::optional<CliqueNoItem>)> callback) {
    aoClicar_ = std::move(callback);
}

void ItemDeStatusSni::mostrarMenu(const MontarMenu& montar) {
    // The host says where in device pixels, as X does; Qt places menus in its own.
    const QPoint onde = pontoDoMenu_ ? doDispositivo(*pontoDoMenu_, escalasDasTelas()) : QCursor::pos();
    pontoDoMenu_.reset();
    if (!popupPossivel(ambiente_.plataformaGrafica)) {
        // It would be a decorated or tiled window in the middle of the screen, not a menu.
        diario().padrao("menu: this host draws no exported menu, and on Wayland ours cannot open at the bar");
        return;
    }
    menuAberto_.abrir(montar, [onde](QSize tamanho) { return lugarDoMenuNaTela(tamanho, onde); });
}

void ItemDeStatusSni::menuMudou() {
    if (menuPendente_) return;
    menuPendente_ = true;
    QPointer<ItemDeStatusSni> eu(this);
    QMetaObject::invokeMethod(
        this,
        [eu] {
            if (!eu) return;
            eu->menuPendente_ = false;
            // A host that asks for our own menu never reads the exported one.
            if (eu->caminhoDoMenu() != semMenu) eu->menu_->atualizar();
        },
        Qt::QueuedConnection);
}

void ItemDeStatusSni::definirFonteDoMenu(std::function<std::unique_ptr<QMenu>()> fonte) {
    menu_->definirFonte(std::move(fonte));
}

QString ItemDeStatusSni::caminhoDoMenu() const { return host_.pedeOMenu ? semMenu : caminhoDoMenuExportado; }

ItemDeStatusSni::Host ItemDeStatusSni::host(const QString& desktopAtual, const QString& programaDoWatcher,
                                            const QString& plataformaGrafica, bool atravesDoXWayland) {
    // comm holds at most 15 characters: "ayatana-indicator-application-service" reads "ayatana-indicat".
    const QString& p = programaDoWatcher;
    Host h;
    h.pedeOMenu = (p == u"kded5" || p == u"kded6" || p == u"plasmashell" || nomeia(desktopAtual, u"KDE")) &&
                  popupPossivel(plataformaGrafica) && !atravesDoXWayland;
    h.desenhaRotulo = p == u"gnome-shell" || p.startsWith(u"ayatana-indicat") || p.startsWith(u"indicator-appli") ||
                      nomeia(desktopAtual, u"GNOME") || nomeia(desktopAtual, u"Unity");
    if (h.pedeOMenu) h.desenhaRotulo = false;  // Plasma ignores XAyatanaLabel
    h.semTinta = p == u"waybar" || p == u"swaybar";
    return h;
}

bool ItemDeStatusSni::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == qApp && evento->type() == QEvent::ApplicationPaletteChange) {
        const QColor tinta = corDoPainel();
        if (tinta != tinta_) {
            tinta_ = tinta;
            atualizarIcone();
        }
    }
    return QObject::eventFilter(objeto, evento);
}

void ItemDeStatusSni::registrar() {
    const unsigned pedido = ++geracao_;
    if (nome_.isEmpty() || !objetoRegistrado_) {
        // Without our own name and object there is nothing a host could read.
        mudarRegistro(Registro::recusado);
        return;
    }
    // Read before the watcher learns of us: its host reads every property at once then.
    host_ = host(ambiente_.desktopAtual, programaDoWatcher(), ambiente_.plataformaGrafica, ambiente_.atravesDoXWayland);
    atualizarIcone();  // the badge depends on the host
    mudarRegistro(Registro::pedindo);

    QDBusMessage chamada = QDBusMessage::createMethodCall(servicoDoWatcher, caminhoDoWatcher, servicoDoWatcher,
                                                          QStringLiteral("RegisterStatusNotifierItem"));
    chamada << nome_;
    auto* resposta = new QDBusPendingCallWatcher(conexao_.asyncCall(chamada, esperaDoWatcher), this);
    connect(resposta, &QDBusPendingCallWatcher::finished, this, [this, pedido](QDBusPendingCallWatcher* r) {
        r->deleteLater();
        if (pedido != geracao_) return;  // the watcher has gone or changed since
        mudarRegistro(r->isError() ? Registro::recusado : Registro::registrado);
    });
}

void ItemDeStatusSni::perdeuWatcher() {
    ++geracao_;
    mudarRegistro(Registro::semWatcher);
}

void ItemDeStatusSni::mudarRegistro(Registro novo) {
    if (novo == registro_) return;
    registro_ = novo;
    emit registroMudou();
}

QString ItemDeStatusSni::programaDoWatcher() const {
    if (!conexao_.interface()) return {};
    const QDBusReply<uint> pid = conexao_.interface()->servicePid(servicoDoWatcher);
    if (!pid.isValid()) return {};
    QFile comm(ambiente_.raizDoProc + u'/' + QString::number(pid.value()) + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

void ItemDeStatusSni::clicar(std::optional<CliqueNoItem> clique, std::optional<QPoint> ponto) {
    // Hosts send (0, 0) when they do not know where the item is.
    if (ponto && ponto->isNull()) ponto.reset();
    // Handled from the event loop: the host gets its answer at once, and a menu or a dialog the
    // click opens never holds the host's call.
    QPointer<ItemDeStatusSni> eu(this);
    // The token the host sent just before this call is this click's, and only this one's.
    const QString token = std::exchange(token_, QString());
    QMetaObject::invokeMethod(
        this,
        [eu, clique, ponto, token] {
            if (!eu || !eu->aoClicar_) return;
            eu->pontoDoMenu_ = ponto;
            // Qt activates the next window it shows with this token (on Wayland), then drops it.
            if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
            eu->aoClicar_(clique);
            qunsetenv("XDG_ACTIVATION_TOKEN");
            if (eu) eu->pontoDoMenu_.reset();
        },
        Qt::QueuedConnection);
}

void ItemDeStatusSni::atualizarIcone() {
    QString nome;
    std::optional<Desenho> desenho;
    if (imagem_) {
        const bool comSelo = !selo_.isEmpty() && !host_.desenhaRotulo;
        // Hosts draw the icon name when it resolves and leave the pixmaps aside: while the
        // badge shows, the pixmaps are all there is.
        if (!comSelo && !host_.semTinta) nome = imagem_->nomeDoIcone;
        desenho = Desenho{*imagem_, comSelo ? selo_ : QString(), tinta_};
        desenho->imagem.nomeDoIcone.clear();
        desenho->imagem.descricao.clear();
    }
    if (nome == nomeDoIcone_ && desenho == desenho_) return;
    nomeDoIcone_ = nome;
    desenho_ = desenho;
    pixmaps_.reset();
    avisar(novoIcone);
}

const sni::Pixmaps& ItemDeStatusSni::pixmaps() const {
    if (!pixmaps_) {
        sni::Pixmaps feitos;
        if (desenho_) {
            for (int tamanho : tamanhosDoPixmap) {
                feitos.append(sni::pixmap(pintarParaOPainel(desenho_->imagem, tamanho, desenho_->selo, desenho_->tinta)));
            }
        }
        pixmaps_ = std::move(feitos);
    }
    return *pixmaps_;
}

void ItemDeStatusSni::atualizarDica() {
    const sni::Dica nova{QString(), {}, imagem_ ? imagem_->descricao : QString(), textoDoEstado_};
    if (nova == dica_) return;
    dica_ = nova;
    avisar(novaDica);
}

void ItemDeStatusSni::avisar(unsigned sinal) {
    const bool primeiro = sinaisPendentes_ == 0;
    sinaisPendentes_ |= sinal;
    // A redraw changes image, label and sentence one after another: one signal each for all.
    if (primeiro) QMetaObject::invokeMethod(this, &ItemDeStatusSni::enviarSinais, Qt::QueuedConnection);
}

void ItemDeStatusSni::enviarSinais() {
    const unsigned sinais = std::exchange(sinaisPendentes_, 0u);
    if (sinais & novoIcone) emit adaptador_->NewIcon();
    if (sinais & novaDica) emit adaptador_->NewToolTip();
    if (sinais & novoRotulo) emit adaptador_->XAyatanaNewLabel(titulo_, QString::fromLatin1(guiaDoRotulo));
}

}  // namespace plataforma

#include "item_de_status_sni.moc"
