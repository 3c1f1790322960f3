// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/preferencias/defaults_plist.hpp"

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

#include "plataforma/linux/comum/escrita_atomica.hpp"
#include "plataforma/linux/preferencias/plist_valor.hpp"

namespace plataforma {

namespace {

namespace fs = std::filesystem;
using lumora::Valor;

// Keeps a defaults domain in memory in step with its property-list file. Access to the domain
// takes the lock and calls recarregarSePreciso, which loads the file again when its stat data
// differ from visto_ and lays pendentes_ on top. gravar then applies its change and has escrever
// write the whole domain. The private helpers that touch this state expect the lock to be held,
// and the callbacks run under it, so a callback must not call back into a method that locks.
std::string descricaoDoErro(int numero) { return std::error_code(numero, std::generic_category()).message(); }

std::string carimboUtc() {
    const std::time_t agora = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&agora, &utc);
    char texto[32];
    // Gives text such as `20240131T090507Z`, whose fixed width makes names sort by time.
    const std::size_t n = std::strftime(texto, sizeof texto, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(texto, n);
}

// A rename that never replaces an existing file; false with errno set otherwise.
bool renomearSemSubstituir(const fs::path& de, const fs::path& para) {
    if (renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, para.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without RENAME_NOREPLACE: a hard link refuses an existing name as well.
    if (link(de.c_str(), para.c_str()) != 0) return false;
    // If the old name cannot be removed, the new one is taken away again so the file does not keep
    // two names. errno is saved because that second unlink may change it.
    if (unlink(de.c_str()) != 0) {
        const int erro = errno;
        unlink(para.c_str());
        errno = erro;
        return false;
    }
    return true;
}

// Taken while the program starts: a temporary file older than this belongs to no write of ours
// that is still going on.
const auto inicioDoProcesso = std::chrono::system_clock::now();

// mkstemp's six letters, as escreverAtomicamente names its temporary files.
bool eTemporarioDe(const std::string& nome, const std::string& arquivo) {
    const std::string prefixo = arquivo + ".tmp-";
    // For `a.plist` the prefix `a.plist.tmp-` has 12 characters, so only names of 18 can match.
    if (nome.size() != prefixo.size() + 6 || !nome.starts_with(prefixo)) return false;
    for (std::size_t i = prefixo.size(); i < nome.size(); ++i) {
        const char c = nome[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

void limparTemporariosAntigos(const fs::path& arquivo) {
    const auto limite =
        std::chrono::duration_cast<std::chrono::nanoseconds>(inicioDoProcesso.time_since_epoch()).count();
    const std::string nomeDoArquivo = arquivo.filename().string();
    std::error_code erro;
    // A folder that is missing or cannot be listed sets `erro` and ends the loop without throwing.
    for (fs::directory_iterator it(arquivo.parent_path(), erro), fim; !erro && it != fim; it.increment(erro)) {
        const fs::path& caminho = it->path();
        if (!eTemporarioDe(caminho.filename().string(), nomeDoArquivo)) continue;
        struct stat st {};
        // lstat does not follow links, so a link with a matching name is left alone.
        if (::lstat(caminho.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const long long modificado = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        if (modificado < limite) ::unlink(caminho.c_str());
    }
}

// The file a write replaces: through links to the file they name (which need not exist yet).
// None for a loop of links.
std::optional<fs::path> destinoDaEscrita(const fs::path& arquivo) {
    fs::path atual = arquivo;
    // A chain of 40 links or more is given up as a loop.
    for (int saltos = 0; saltos < 40; ++saltos) {
        std::error_code erro;
        if (!fs::is_symlink(fs::symlink_status(atual, erro))) return atual;
        const fs::path alvo = fs::read_symlink(atual, erro);
        if (erro) return std::nullopt;
        // A relative target counts from the link's own folder: `/a/x.plist` naming `../b/x.plist`
        // leads to `/a/../b/x.plist`.
        atual = alvo.is_absolute() ? alvo : atual.parent_path() / alvo;
    }
    return std::nullopt;
}

// An empty optional stands for removal of the key.
void aplicar(Valor::Dicionario& valores, const std::string& chave, const std::optional<Valor>& valor) {
    if (valor) {
        valores.insert_or_assign(chave, *valor);
    } else {
        valores.erase(chave);
    }
}

}  // namespace

std::optional<fs::path> DefaultsEmPlist::arquivoDoDominio(const fs::path& pasta, std::string_view nome) {
    // A slash would lead out of `pasta`, and a NUL would cut the path short in system calls.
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
    const auto arquivo = arquivoDoDominio(pasta_, dominio_);
    if (!arquivo) throw std::invalid_argument("defaults: nome de domínio inválido: " + dominio_);
    arquivo_ = *arquivo;
    limparTemporariosAntigos(arquivo_);
    // Temporary files lie beside the file that a write replaces, which for a link may be in
    // another folder.
    if (const auto destino = destinoDaEscrita(arquivo_); destino && *destino != arquivo_) {
        limparTemporariosAntigos(*destino);
    }
}

// stat follows links, so the identity is that of the target. On failure `identidade` is left
// untouched, with `existe` still false if it came in fresh.
int DefaultsEmPlist::lerIdentidade(const fs::path& arquivo, Identidade& identidade) {
    struct stat st {};
    if (::stat(arquivo.c_str(), &st) != 0) return errno;
    identidade.existe = true;
    identidade.dispositivo = st.st_dev;
    identidade.inode = st.st_ino;
    identidade.tamanho = st.st_size;
    identidade.modificado = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    identidade.mudado = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    identidade.modo = st.st_mode;
    return 0;
}

void DefaultsEmPlist::recarregarSePreciso() const {
    Identidade agora;
    const int erro = lerIdentidade(arquivo_, agora);
    // A folder we may not look into: keep what we have, the write will say what is wrong.
    if (erro != 0 && erro != ENOENT && erro != ENOTDIR) return;
    // Two looks at an absent file compare equal as well, so a missing file is not handled anew on
    // each call.
    if (visto_ && *visto_ == agora) return;

    const plist::Leitura leitura =
        agora.existe ? plist::lerArquivo(arquivo_) : plist::Leitura{plist::Estado::ausente, {}};
    valores_ = leitura.estado == plist::Estado::lido ? leitura.valores : Valor::Dicionario{};
    // What could not be read is not ours to drop: the file is kept aside, as it is, before a
    // write replaces it.
    ilegivel_ = leitura.estado == plist::Estado::ilegivel || leitura.incompleta;
    recusado_ = leitura.estado == plist::Estado::naoRegular;
    // Has to follow the replacement of valores_, or changes that are not yet on disk would vanish
    // from memory.
    for (const auto& [chave, valor] : pendentes_) aplicar(valores_, chave, valor);
    // `agora` was taken before the read, so a file replaced during the read differs at the next
    // look and is loaded again.
    visto_ = agora;
    if (opcoes_.aoNaoLer && (ilegivel_ || recusado_)) {
        opcoes_.aoNaoLer(arquivo_.string() +
                         (recusado_               ? ": não é um arquivo comum; nada será gravado nele"
                          : leitura.incompleta ? ": há um valor aninhado fundo demais para ler; o arquivo será "
                                                 "guardado à parte, como está, antes da próxima gravação"
                                               : ": ilegível; será guardado à parte antes da próxima gravação"));
    }
}

std::optional<Valor> DefaultsEmPlist::objeto(std::string_view chave) const {
    std::lock_guard<std::mutex> guarda(tranca_);
    recarregarSePreciso();
    const auto it = valores_.find(std::string(chave));
    if (it == valores_.end()) return std::nullopt;
    // Hands out a copy, as a later reload may replace valores_ once the lock is released.
    return it->second;
}

void DefaultsEmPlist::gravar(std::string_view chave, std::optional<Valor> valor) {
    std::lock_guard<std::mutex> guarda(tranca_);
    // The whole domain is written each time, so another writer's changes have to be taken in first
    // or this write would undo them.
    recarregarSePreciso();
    // Brings the value to the form a re-read gives, so objeto answers the same before and after a
    // reload.
    if (valor) valor = plist::comoNoArquivo(std::move(*valor));
    const std::string nome(chave);
    aplicar(valores_, nome, valor);
    // Keeps the latest change for each key. A removal stays as an empty optional, so that a reload
    // erases the key again.
    pendentes_.insert_or_assign(nome, std::move(valor));
    if (escrever()) {
        // valores_ already holds the earlier failed changes too, so one successful write settles
        // them all.
        pendentes_.clear();
        falha_.reset();
    }
}

Valor::Dicionario DefaultsEmPlist::dominioPersistente(std::string_view nome) const {
    if (nome == dominio_) {
        std::lock_guard<std::mutex> guarda(tranca_);
        recarregarSePreciso();
        return valores_;
    }
    // Another domain is read afresh on each call and touches none of this object's state, so no
    // lock is taken.
    const auto arquivo = arquivoDoDominio(pasta_, nome);
    if (!arquivo) return {};
    return plist::lerArquivo(*arquivo).valores;
}

std::optional<std::string> DefaultsEmPlist::falha() const {
    std::lock_guard<std::mutex> guarda(tranca_);
    return falha_;
}

void DefaultsEmPlist::falhar(const std::string& descricao) {
    falha_ = descricao;
    if (opcoes_.aoFalhar) opcoes_.aoFalhar(descricao);
}

bool DefaultsEmPlist::guardarIlegivel(const fs::path& alvo) {
    const std::string base = alvo.filename().string() + ".corrupt-" + carimboUtc();
    // Tries the plain name, then `-2` up to `-999`, and goes on only while the name is taken;
    // another error ends the attempt.
    for (int n = 1; n < 1000; ++n) {
        const fs::path destino = alvo.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        if (renomearSemSubstituir(alvo, destino)) return true;
        if (errno == ENOENT) return true;  // gone meanwhile: nothing left to keep
        if (errno != EEXIST) {
            falhar(alvo.string() + ": não foi possível guardar o arquivo ilegível: " + descricaoDoErro(errno));
            return false;
        }
    }
    falhar(alvo.string() + ": não foi possível guardar o arquivo ilegível");
    return false;
}

// Each step that fails returns before the file is replaced or leaves the reason in falha_, and
// gravar then keeps its pending changes.
bool DefaultsEmPlist::escrever() {
    std::error_code erro;
    fs::create_directories(pasta_, erro);
    if (erro) {
        falhar(pasta_.string() + ": " + erro.message());
        return false;
    }
    if (recusado_) {
        // Said once when the file was looked at; each change stays in memory meanwhile.
        falha_ = arquivo_.string() + ": não é um arquivo comum";
        return false;
    }
    const auto destino = destinoDaEscrita(arquivo_);
    if (!destino) {
        falhar(arquivo_.string() + ": " + descricaoDoErro(ELOOP));
        return false;
    }
    // Moves the file the link names, not the link, so the link stays in place for the write that
    // follows.
    if (ilegivel_ && !guardarIlegivel(*destino)) return false;

    const std::string xml = plist::paraXml(valores_);
    if (const auto f = escreverAtomicamente(*destino, xml, opcoes_.antesDeTrocar)) {
        falhar(f->onde.string() + ": " + descricaoDoErro(f->numero));
        return false;
    }
    // Cleared only after the new file is in place.
    ilegivel_ = false;

    Identidade nova;
    // Noting the identity of our own write spares the next access a reload. If the stat fails,
    // visto_ is emptied so that the next access looks at the file anew.
    if (lerIdentidade(arquivo_, nova) == 0) {
        visto_ = nova;
    } else {
        visto_.reset();
    }
    return true;
}

}  // namespace plataforma
