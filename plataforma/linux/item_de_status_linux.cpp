/*
 * Keeps one status item visible through one of two routes: the StatusNotifierItem in `sni_`, or a
 * tray item built on demand when that one is not registered. Setters store each value and pass it
 * to both, so a tray created later can be brought up to date. `escolher` decides which route
 * applies, at construction, at each registration change and after a menu closes. Clicks from
 * either route meet in `clicou`.
 */
#include "plataforma/linux/item_de_status_linux.hpp"

#include <QMenu>
#include <QPointer>

#include "plataforma/linux/item_de_status_bandeja.hpp"

namespace plataforma {

ItemDeStatusLinux::ItemDeStatusLinux(QDBusConnection conexao, QString caminhoDosIcones, AmbienteDoHost ambiente,
                                     CriarBandeja criarBandeja)
    : sni_(std::move(conexao), std::move(caminhoDosIcones), std::move(ambiente)),
      criarBandeja_(std::move(criarBandeja)) {
    if (!criarBandeja_) criarBandeja_ = [] { return std::make_unique<ItemDeStatusBandeja>(); };
    sni_.aoClicar([this](std::optional<CliqueNoItem> clique) { clicou(clique); });
    connect(&sni_, &ItemDeStatusSni::registroMudou, this, &ItemDeStatusLinux::escolher);
    // The connection only reports later changes, so the state already reached needs this first
    // look.
    escolher();
}

ItemDeStatusLinux::~ItemDeStatusLinux() = default;

void ItemDeStatusLinux::definirImagem(const ImagemDeStatus& imagem) {
    imagem_ = imagem;
    sni_.definirImagem(imagem);
    if (bandeja_) bandeja_->definirImagem(imagem);
}

void ItemDeStatusLinux::definirTitulo(const QString& titulo) {
    titulo_ = titulo;
    sni_.definirTitulo(titulo);
    if (bandeja_) bandeja_->definirTitulo(titulo);
}

void ItemDeStatusLinux::definirTextoDoEstado(const QString& texto) {
    textoDoEstado_ = texto;
    sni_.definirTextoDoEstado(texto);
    if (bandeja_) bandeja_->definirTextoDoEstado(texto);
}

void ItemDeStatusLinux::aoClicar(std::function<void(std::optional<CliqueNoItem>)> callback) {
    aoClicar_ = std::move(callback);
}

void ItemDeStatusLinux::mostrarMenu(QMenu& menu) {
    // The item may be destroyed while the menu is showing; the guard is checked before any member
    // is touched again. The counter keeps `escolher` from deleting the tray whose `mostrarMenu` is
    // still running.
    QPointer<ItemDeStatusLinux> eu(this);
    ++menusAbertos_;
    if (bandeja_)
        bandeja_->mostrarMenu(menu);
    else
        sni_.mostrarMenu(menu);
    if (!eu) return;
    --menusAbertos_;
    escolher();  // a switch that came while the menu was open
}

void ItemDeStatusLinux::definirFonteDoMenu(std::function<std::unique_ptr<QMenu>()> fonte) {
    sni_.definirFonteDoMenu(std::move(fonte));
}

void ItemDeStatusLinux::escolher() {
    using R = ItemDeStatusSni::Registro;
    const R registro = sni_.registro();
    if (registro == R::registrado) {
        if (bandeja_ && menusAbertos_ == 0) bandeja_.reset();
        return;
    }
    // While an answer is pending nothing changes: an existing tray stays until the registration
    // succeeds, and none is created that might be dropped at once.
    if (registro == R::pedindo || bandeja_) return;

    bandeja_ = criarBandeja_();
    // A factory may yield nothing; the next change of registration then tries again.
    if (!bandeja_) return;
    bandeja_->aoClicar([this](std::optional<CliqueNoItem> clique) { clicou(clique); });
    if (imagem_) bandeja_->definirImagem(*imagem_);
    bandeja_->definirTitulo(titulo_);
    bandeja_->definirTextoDoEstado(textoDoEstado_);
}

void ItemDeStatusLinux::clicou(std::optional<CliqueNoItem> clique) {
    if (aoClicar_) aoClicar_(clique);
}

}  // namespace plataforma
