// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/sessao/servico_de_login_xdg.hpp"

#include <fcntl.h>

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <system_error>

#include "plataforma/linux/aplicativos/leitura_de_entradas_desktop.hpp"
#include "plataforma/linux/comum/escrita_atomica.hpp"
#include "plataforma/linux/comum/leitura.hpp"
#include "plataforma/linux/pacote/escrita_de_entrada_desktop.hpp"

namespace plataforma {

namespace fs = std::filesystem;

namespace {

// Keeps an application's login item as a desktop entry in the autostart folder. Registration
// builds the whole text first, checks that whatever already sits at the target path carries this
// application's mark, then replaces it atomically; removal makes the same check before deleting.
// Both return nothing on success and a message on failure. No registration state is held in
// memory, so every query reads the disk again.
std::string descricaoDoErro(int numero) { return std::error_code(numero, std::generic_category()).message(); }

bool ehUtf8(std::string_view texto) {
    const QByteArray bytes(texto.data(), static_cast<qsizetype>(texto.size()));
    // Decoding turns a malformed sequence into U+FFFD, so a lone 0xFF comes back as EF BF BD and
    // the comparison fails.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// Control characters a string value cannot carry even escaped.
bool temControleSemEscape(std::string_view texto) {
    for (const char c : texto) {
        // Where char is signed, bytes of a multibyte UTF-8 character are negative and would pass
        // as below 0x20 without this cast.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n' && c != '\t' && c != '\r') || u == 0x7F) return true;
    }
    return false;
}

std::optional<std::string> lerTexto(const fs::path& caminho) {
    std::string texto;
    if (!lerArquivo(AT_FDCWD, caminho.c_str(), texto)) return std::nullopt;
    return texto;
}

// The name of a file: a plain, non-empty file name.
bool nomeDeArquivo(std::string_view nome) {
    return !nome.empty() && nome != "." && nome != ".." && nome.find('/') == std::string_view::npos &&
           nome.find('\0') == std::string_view::npos;
}

}  // namespace

ServicoDeLoginXdg::ServicoDeLoginXdg(fs::path pasta, Aplicativo aplicativo, std::shared_ptr<Urls> urls)
    : pasta_(std::move(pasta)), aplicativo_(std::move(aplicativo)), urls_(std::move(urls)) {}

std::optional<fs::path> ServicoDeLoginXdg::arquivo() const {
    // A path returned from here also guarantees that the identifier holds a value, which the other
    // methods rely on when they dereference it.
    if (!aplicativo_.identificador || !nomeDeArquivo(*aplicativo_.identificador)) return std::nullopt;
    return pasta_ / (*aplicativo_.identificador + ".desktop");
}

ServicoDeLogin::Estado ServicoDeLoginXdg::estado() const {
    const auto caminho = arquivo();
    if (!caminho) return Estado::naoRegistrado;
    // What the session itself would start: a readable entry that is not hidden.
    const auto texto = lerTexto(*caminho);
    if (!texto) return Estado::naoRegistrado;
    const auto entrada = EntradaDesktop::ler(*texto, *aplicativo_.identificador);
    if (!entrada || entrada->hidden) return Estado::naoRegistrado;
    return Estado::habilitado;
}

bool ServicoDeLoginXdg::ehNossa(const fs::path& caminho) const {
    // A link is something the user set up; this adapter only ever writes plain files.
    std::error_code erro;
    // symlink_status does not follow links, so a link to a marked file still counts as foreign.
    if (!fs::is_regular_file(fs::symlink_status(caminho, erro))) return false;
    const auto texto = lerTexto(caminho);
    return texto && EntradaDesktop::valor(*texto, chaveDaMarca) == aplicativo_.identificador;
}

std::optional<std::string> ServicoDeLoginXdg::registrar() {
    const auto caminho = arquivo();
    std::string erro;
    const auto texto = textoDaEntrada(aplicativo_, erro);
    // textoDaEntrada rejects the same identifiers as arquivo(), so `erro` is filled in whichever
    // of the two is missing.
    if (!caminho || !texto) return erro;

    std::error_code e;
    const auto tipo = fs::symlink_status(*caminho, e).type();
    // The type is tested before the error code because a missing file may set both; the other
    // order could make a first registration fail.
    if (tipo != fs::file_type::not_found) {
        if (e) return caminho->string() + ": " + e.message();
        if (!ehNossa(*caminho)) {
            return caminho->string() + ": já existe uma entrada de início que não foi criada pelo app; fica como está";
        }
    }
    // An existing folder is not an error, and success clears whatever the status query left in
    // `e`.
    fs::create_directories(pasta_, e);
    if (e) return pasta_.string() + ": " + e.message();
    if (const auto falha = escreverAtomicamente(*caminho, *texto)) {
        return falha->onde.string() + ": " + descricaoDoErro(falha->numero);
    }
    return std::nullopt;
}

std::optional<std::string> ServicoDeLoginXdg::desregistrar() {
    const auto caminho = arquivo();
    if (!caminho) return std::nullopt;
    std::error_code e;
    const auto tipo = fs::symlink_status(*caminho, e).type();
    // Nothing to remove counts as success, so repeated calls are harmless.
    if (tipo == fs::file_type::not_found) return std::nullopt;
    if (e) return caminho->string() + ": " + e.message();
    if (!ehNossa(*caminho)) {
        return caminho->string() + ": a entrada de início não foi criada pelo app; fica como está";
    }
    // If the file vanished since the check, remove returns false without setting `e`, and the call
    // still succeeds.
    fs::remove(*caminho, e);
    if (e) return caminho->string() + ": " + e.message();
    return std::nullopt;
}

void ServicoDeLoginXdg::abrirAjustes() {
    std::error_code e;
    fs::create_directories(pasta_, e);
    if (!urls_) return;
    const QString pasta = QString::fromStdString(pasta_.string());
    urls_->abrir(QUrl::fromLocalFile(pasta).toString(QUrl::FullyEncoded).toStdString());
}

std::optional<std::string> ServicoDeLoginXdg::textoDaEntrada(const Aplicativo& aplicativo, std::string& erro) {
    if (!aplicativo.identificador || !nomeDeArquivo(*aplicativo.identificador)) {
        erro = "sem o identificador do pacote, não há entrada de início para criar";
        return std::nullopt;
    }
    const std::string programa = aplicativo.executavel.string();
    if (!aplicativo.executavel.is_absolute()) {
        erro = "'" + programa + "': o caminho do programa não é absoluto";
        return std::nullopt;
    }
    const auto exec = EntradaDeDesktop::argumentoDoExec(programa, true);
    if (!exec) {
        erro = programa + ": uma entrada de início não pode conter este caminho de programa";
        return std::nullopt;
    }
    // Unusable text is dropped whole, not repaired. With a 0x07 in the name, /opt/x/app is listed
    // as "app"; an unusable icon just leaves out the Icon line.
    auto limpo = [](const std::string& t) { return ehUtf8(t) && !temControleSemEscape(t) ? t : std::string(); };
    std::string nome = limpo(aplicativo.nome);
    if (nome.empty()) nome = aplicativo.executavel.filename().string();
    const std::string icone = limpo(aplicativo.icone);

    std::string texto = "[Desktop Entry]\n";
    texto += "Type=Application\n";
    texto += "Version=" + std::string(EntradaDeDesktop::versao) + "\n";
    texto += "Name=" + EntradaDeDesktop::valor(nome) + "\n";
    texto += "Exec=" + *exec + "\n";
    if (!icone.empty()) texto += "Icon=" + EntradaDeDesktop::valor(icone) + "\n";
    // ehNossa looks for this line; without it, a later call could neither replace nor remove the
    // entry.
    texto += std::string(chaveDaMarca) + "=" + EntradaDeDesktop::valor(*aplicativo.identificador) + "\n";
    return texto;
}

}  // namespace plataforma
