/*
 * Keeps one preferences domain in memory and in a plist file, with a mutex around the shared
 * state. Each access compares the file's stat identity with the last one seen and reloads only
 * when it differs, laying the unsaved changes on top. A change goes into the cache and the pending
 * list, then the whole file is rewritten; the list is emptied only once that succeeds, so a failed
 * change goes out with the next write. A file that could not be parsed is renamed aside before a
 * new one takes its place.
 */
#include "plataforma/linux/defaults_plist.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "plataforma/linux/escrita_atomica.hpp"
#include "plataforma/linux/plist_valor.hpp"

namespace plataforma {

namespace {

namespace fs = std::filesystem;
using lumora::Valor;

std::string descricaoDoErro(int numero) { return std::error_code(numero, std::generic_category()).message(); }

// UTC keeps the stamp independent of the local time zone, and it has no character that a file name
// refuses.
std::string carimboUtc() {
    const std::time_t agora = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&agora, &utc);
    char texto[32];
    const std::size_t n = std::strftime(texto, sizeof texto, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(texto, n);
}

// A rename that never replaces an existing file; false with errno set otherwise.
bool renomearSemSubstituir(const fs::path& de, const fs::path& para) {
    if (renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, para.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without RENAME_NOREPLACE: a hard link refuses an existing name as well.
    if (link(de.c_str(), para.c_str()) != 0) return false;
    // Both names now point to the file. If the old one cannot go, the new one is taken back, with
    // errno saved first because the second unlink may overwrite it.
    if (unlink(de.c_str()) != 0) {
        const int erro = errno;
        unlink(para.c_str());
        errno = erro;
        return false;
    }
    return true;
}

// An empty `valor` means removal. New changes and pending ones replayed after a reload both pass
// here, so they have the same effect.
void aplicar(Valor::Dicionario& valores, const std::string& chave, const std::optional<Valor>& valor) {
    if (valor) {
        valores.insert_or_assign(chave, *valor);
    } else {
        valores.erase(chave);
    }
}

}  // namespace

// The name must stay a single path component: a slash would leave `pasta`, and a NUL would cut the
// path short in system calls. The suffix is appended as text, so "a.b" gives "a.b.plist", where
// replacing the extension would lose the "b".
std::optional<fs::path> DefaultsEmPlist::arquivoDoDominio(const fs::path& pasta, std::string_view nome) {
    if (nome.empty() || nome == "." || nome == ".." || nome.find('/') != std::string_view::npos ||
        nome.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string arquivo(nome);
    arquivo += ".plist";
    return pasta / arquivo;
}

DefaultsEmPlist::DefaultsEmPlist(fs::path pasta, std::string dominio, Opcoes opcoes)
    : pasta_(std::move(pasta)), dominio_(std::move(dominio)), opcoes_(std::move(opcoes)) {
    // The parameters have been moved from by now, so only the members may be used here.
    const auto arquivo = arquivoDoDominio(pasta_, dominio_);
    if (!arquivo) throw std::invalid_argument("defaults: nome de domínio inválido: " + dominio_);
    arquivo_ = *arquivo;
}

// Gives 0 or the errno of stat; on failure `identidade` is left as it came.
int DefaultsEmPlist::lerIdentidade(const fs::path& arquivo, Identidade& identidade) {
    struct stat st {};
    if (::stat(arquivo.c_str(), &st) != 0) return errno;
    identidade.existe = true;
    identidade.dispositivo = st.st_dev;
    identidade.inode = st.st_ino;
    identidade.tamanho = st.st_size;
    identidade.modificado = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    // The change time also moves when a program sets the modification time back, so such an edit
    // is still noticed.
    identidade.mudado = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return 0;
}

// The caller must hold `tranca_`, since this const method replaces the cached values.
void DefaultsEmPlist::recarregarSePreciso() const {
    Identidade agora;
    const int erro = lerIdentidade(arquivo_, agora);
    // A folder we may not look into: keep what we have, the write will say what is wrong.
    if (erro != 0 && erro != ENOENT && erro != ENOTDIR) return;
    if (visto_ && *visto_ == agora) return;

    // The identity was taken before reading. If the file changes in between, the stored identity
    // is already old and the next access reloads; the reverse order could mark stale contents as
    // current.
    const plist::Leitura leitura =
        agora.existe ? plist::lerArquivo(arquivo_) : plist::Leitura{plist::Estado::ausente, {}};
    valores_ = leitura.estado == plist::Estado::lido ? leitura.valores : Valor::Dicionario{};
    ilegivel_ = leitura.estado == plist::Estado::ilegivel;
    // Changes not yet on disk win over what another program wrote.
    for (const auto& [chave, valor] : pendentes_) aplicar(valores_, chave, valor);
    visto_ = agora;
}

std::optional<Valor> DefaultsEmPlist::objeto(std::string_view chave) const {
    std::lock_guard<std::mutex> guarda(tranca_);
    recarregarSePreciso();
    const auto it = valores_.find(std::string(chave));
    if (it == valores_.end()) return std::nullopt;
    return it->second;
}

// Reloading first matters because the whole dictionary is written back: without it, keys saved by
// other programs since the last access would be lost.
void DefaultsEmPlist::gravar(std::string_view chave, std::optional<Valor> valor) {
    std::lock_guard<std::mutex> guarda(tranca_);
    recarregarSePreciso();
    if (valor) valor = plist::comoNoArquivo(std::move(*valor));
    const std::string nome(chave);
    aplicar(valores_, nome, valor);
    // The move comes after `aplicar`, which still needs the value. A later change to the same key
    // replaces the earlier one.
    pendentes_.insert_or_assign(nome, std::move(valor));
    if (escrever()) {
        pendentes_.clear();
        falha_.reset();
    }
}

// The object's own domain comes from the cache, pending changes included; another one is read from
// disk at each call, and an invalid name gives an empty dictionary.
Valor::Dicionario DefaultsEmPlist::dominioPersistente(std::string_view nome) const {
    if (nome == dominio_) {
        std::lock_guard<std::mutex> guarda(tranca_);
        recarregarSePreciso();
        return valores_;
    }
    const auto arquivo = arquivoDoDominio(pasta_, nome);
    if (!arquivo) return {};
    return plist::lerArquivo(*arquivo).valores;
}

std::optional<std::string> DefaultsEmPlist::falha() const {
    std::lock_guard<std::mutex> guarda(tranca_);
    return falha_;
}

// Reached from `gravar` with `tranca_` held, so the callback must not call this object's locking
// methods: the mutex is not recursive.
void DefaultsEmPlist::falhar(const std::string& descricao) {
    falha_ = descricao;
    if (opcoes_.aoFalhar) opcoes_.aoFalhar(descricao);
}

// Tries the plain stamped name, then the same with "-2", "-3" and so on up to "-999". Only a taken
// name leads to another try; other errors end the loop.
bool DefaultsEmPlist::guardarIlegivel() {
    const std::string base = arquivo_.filename().string() + ".corrupt-" + carimboUtc();
    for (int n = 1; n < 1000; ++n) {
        const fs::path destino = pasta_ / (n == 1 ? base : base + "-" + std::to_string(n));
        if (renomearSemSubstituir(arquivo_, destino)) return true;
        if (errno == ENOENT) return true;  // gone meanwhile: nothing left to keep
        if (errno != EEXIST) {
            falhar(arquivo_.string() + ": não foi possível guardar o arquivo ilegível: " + descricaoDoErro(errno));
            return false;
        }
    }
    falhar(arquivo_.string() + ": não foi possível guardar o arquivo ilegível");
    return false;
}

bool DefaultsEmPlist::escrever() {
    std::error_code erro;
    fs::create_directories(pasta_, erro);
    if (erro) {
        falhar(pasta_.string() + ": " + erro.message());
        return false;
    }
    // Stopping here leaves the unreadable file in place instead of overwriting it.
    if (ilegivel_ && !guardarIlegivel()) return false;

    const std::string xml = plist::paraXml(valores_);
    if (const auto f = escreverAtomicamente(arquivo_, xml, opcoes_.antesDeTrocar)) {
        falhar(f->onde.string() + ": " + descricaoDoErro(f->numero));
        return false;
    }
    ilegivel_ = false;

    // Remembering our own write spares a reload at the next access; when stat fails, the empty
    // `visto_` matches nothing and forces one.
    Identidade nova;
    if (lerIdentidade(arquivo_, nova) == 0) {
        visto_ = nova;
    } else {
        visto_.reset();
    }
    return true;
}

}  // namespace plataforma
