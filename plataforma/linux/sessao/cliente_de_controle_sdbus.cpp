// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/sessao/cliente_de_controle_sdbus.hpp"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "plataforma/linux/pacote/pacote_no_disco.hpp"
#include "plataforma/linux/sessao/nomes_do_controle.hpp"

namespace plataforma {

namespace {

namespace fs = std::filesystem;

// Serves the control verbs with plain sd-bus calls, and leaves through entregar whenever the owner
// of the name cannot be confirmed. Since entregar does not return, code after copiaDoNembra can
// count on a non-null `bus_` and a checked unique name. aplicar decodes both the GetAll reply
// fetched by ler and the body of PropertiesChanged. In seguir the bus callbacks only set flags and
// values in a Seguimento, and its loop acts on them after each sd_bus_process.
constexpr std::uint64_t segundo = 1000000;  // sd-bus counts microseconds
// The same waits as the Qt client: a request may wait for the system's verdict on the lock.
constexpr std::uint64_t limiteDoPedido = 30 * segundo;
constexpr std::uint64_t limiteDaLeitura = 10 * segundo;
// Serves as both the destination and the interface in calls to the bus itself.
constexpr const char* barramento = "org.freedesktop.DBus";
constexpr const char* caminhoDoBarramento = "/org/freedesktop/DBus";
constexpr const char* propriedades = "org.freedesktop.DBus.Properties";

// One call's answer, freed with it.
struct Resposta {
    // Starts null, which sd_bus_message_unref accepts, so the destructor also works when the call
    // failed or was never made.
    sd_bus_message* m = nullptr;
    sd_bus_error erro = SD_BUS_ERROR_NULL;
    int r = 0;
    Resposta() = default;
    // A copy would release the same message and error twice.
    Resposta(const Resposta&) = delete;
    Resposta& operator=(const Resposta&) = delete;
    ~Resposta() {
        sd_bus_message_unref(m);
        sd_bus_error_free(&erro);
    }
    bool ok() const { return r >= 0; }
    // Prefers the text sent with the bus error. Without one, the negative result is turned back
    // into an errno: -ETIMEDOUT gives the system's text for ETIMEDOUT.
    std::string mensagem() const {
        if (erro.message) return erro.message;
        return std::strerror(r < 0 ? -r : EIO);
    }
};

// Walks an a{sv}: `cada` reads the variant of each key it knows (and answers true), the rest is
// skipped. Negative on a malformed message.
template <typename F>
int lerDicionario(sd_bus_message* m, F&& cada) {
    // `cada` must read the whole variant when it answers 1 and nothing when it answers 0.
    // Otherwise the message is left in the wrong place and the skip, or leaving the entry, fails.
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r < 0) return r;
    // Entering gives 1 for each entry, 0 at the end of the array and a negative number on error,
    // hence the separate check after the loop.
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* chave = nullptr;
        if ((r = sd_bus_message_read_basic(m, 's', &chave)) < 0) return r;
        const char* tipo = nullptr;
        // For a variant, peeking gives the signature of its contents without moving forward, so
        // `cada` can choose before reading.
        if ((r = sd_bus_message_peek_type(m, nullptr, &tipo)) < 0) return r;
        const std::string k(chave ? chave : "");
        r = cada(k, std::string_view(tipo ? tipo : ""));
        if (r == 0) r = sd_bus_message_skip(m, "v");
        if (r < 0) return r;
        if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

// A known key carrying another type does not match, so aplicar skips it and the field keeps its
// value; the message as a whole does not fail.
bool eh(const std::string& chave, std::string_view tipo, const NomesDoControle::Membro& membro) {
    return chave == membro.nome && tipo == membro.assinatura;
}

// The control interface's properties, as the Qt client reads them.
int aplicar(sd_bus_message* m, SituacaoDeControle& s) {
    namespace N = NomesDoControle;
    return lerDicionario(m, [&](const std::string& chave, std::string_view tipo) -> int {
        for (const auto* membro : {&N::acordado, &N::falhou}) {
            if (!eh(chave, tipo, *membro)) continue;
            // sd-bus stores a boolean in an int; the address of a bool would have too little room.
            int b = 0;
            const int r = sd_bus_message_read(m, "v", membro->assinatura, &b);
            (membro == &N::acordado ? s.acordado : s.falhou) = b != 0;
            return r < 0 ? r : 1;
        }
        if (eh(chave, tipo, N::fim)) {
            std::int64_t x = 0;
            const int r = sd_bus_message_read(m, "v", N::fim.assinatura, &x);
            s.fimEmMs = x;
            return r < 0 ? r : 1;
        }
        for (const auto* membro : {&N::motivo, &N::modo, &N::texto}) {
            if (!eh(chave, tipo, *membro)) continue;
            // The text belongs to the message; assigning it to a std::string field makes the copy
            // that outlives it.
            const char* t = nullptr;
            const int r = sd_bus_message_read(m, "v", membro->assinatura, &t);
            (membro == &N::motivo ? s.motivo : membro == &N::modo ? s.modo : s.texto) = t ? t : "";
            return r < 0 ? r : 1;
        }
        return 0;
    });
}

// Empty both when the name has no owner, which the bus answers with an error, and when the call
// fails. The result is copied before `resposta` releases the message.
std::string donoDoNome(sd_bus* bus, const std::string& nome) {
    Resposta resposta;
    resposta.r = sd_bus_call_method(bus, barramento, caminhoDoBarramento, barramento, "GetNameOwner", &resposta.erro,
                                    &resposta.m, "s", nome.c_str());
    const char* unico = nullptr;
    if (!resposta.ok() || sd_bus_message_read(resposta.m, "s", &unico) < 0 || !unico) return {};
    return unico;
}

// What follows the copy: its changes, and whether its name changed owner.
struct Seguimento {
    SituacaoDeControle atual;
    bool mudou = false;      // the copy's properties changed since last reported
    bool outroDono = false;  // the name changed owner
    // Set when decoding stopped midway, which can leave `atual` partly updated; seguir then hands
    // over and does not report it.
    bool malFormado = false;
};

// Runs inside sd_bus_process, so it only records the change. The arguments are read in order: the
// interface first, then the dictionary; the list of invalidated names is left unread.
int propriedadesMudaram(sd_bus_message* m, void* dados, sd_bus_error*) {
    auto& s = *static_cast<Seguimento*>(dados);
    const char* interface = nullptr;
    if (sd_bus_message_read(m, "s", &interface) < 0 || !interface || NomesDoControle::interface != interface) return 0;
    if (aplicar(m, s.atual) < 0) {
        s.malFormado = true;
        return 0;
    }
    s.mudou = true;
    return 0;
}

int donoMudou(sd_bus_message*, void* dados, sd_bus_error*) {
    static_cast<Seguimento*>(dados)->outroDono = true;
    return 0;
}

}  // namespace

// Here `barramento` is the connection and hides the constant of the same name. `caminho_` relies
// on `nome_` being declared, and so initialised, first.
ClienteDeControleSdBus::ClienteDeControleSdBus(sd_bus* barramento, std::string nome, std::function<void()> entregar,
                                               fs::path proc)
    : bus_(barramento),
      nome_(std::move(nome)),
      caminho_(NomesDoControle::caminhoDoObjeto(nome_)),
      entregar_(std::move(entregar)),
      proc_(std::move(proc)) {}

// Sends what is still queued before closing; a null bus is accepted.
ClienteDeControleSdBus::~ClienteDeControleSdBus() { sd_bus_flush_close_unref(bus_); }

void ClienteDeControleSdBus::entregar() {
    entregar_();
    // Also keeps the [[noreturn]] promise: the overrides that only call entregar have no return
    // statement.
    std::abort();  // a hand-over that returned: nothing sound is left to do
}

// Without a bus it answers false and does not hand over, unlike the requests. Any owner counts,
// Nembra or not.
bool ClienteDeControleSdBus::rodando() {
    if (!bus_) return false;
    Resposta resposta;
    resposta.r = sd_bus_call_method(bus_, barramento, caminhoDoBarramento, barramento, "NameHasOwner", &resposta.erro,
                                    &resposta.m, "s", nome_.c_str());
    int tem = 0;
    return resposta.ok() && sd_bus_message_read(resposta.m, "b", &tem) >= 0 && tem != 0;
}

// Finds the owner, asks the bus for its pid and user, pins the process, confirms the ownership,
// and only then compares the bundle behind its executable. A failure at any step hands over.
std::string ClienteDeControleSdBus::copiaDoNembra() {
    if (!bus_) entregar();
    const std::string unico = donoDoNome(bus_, nome_);
    if (unico.empty()) entregar();

    std::uint32_t pid = 0, uid = 0;
    // Separate flags are needed because 0 is a real user id, so the value alone cannot tell that
    // the entry was missing.
    bool temPid = false, temUid = false;
    {
        Resposta resposta;
        resposta.r = sd_bus_call_method(bus_, barramento, caminhoDoBarramento, barramento, "GetConnectionCredentials",
                                        &resposta.erro, &resposta.m, "s", unico.c_str());
        if (!resposta.ok()) entregar();
        const int r = lerDicionario(resposta.m, [&](const std::string& chave, std::string_view tipo) -> int {
            if (tipo != "u" || (chave != "ProcessID" && chave != "UnixUserID")) return 0;
            std::uint32_t valor = 0;
            const int lido = sd_bus_message_read(resposta.m, "v", "u", &valor);
            (chave == "ProcessID" ? pid : uid) = valor;
            (chave == "ProcessID" ? temPid : temUid) = true;
            return lido < 0 ? lido : 1;
        });
        if (r < 0 || !temPid || !temUid || pid == 0 || uid != ::getuid()) entregar();
    }
    // Pinned, then the bus asked again: while the connection still owns the name, the pid is its
    // process and not one that took over a recycled pid.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    // Fails when the process has already gone, or when the kernel does not offer the call.
    if (pidfd < 0) entregar();
    bool nembra = donoDoNome(bus_, nome_) == unico;
    if (nembra) {
        std::error_code erro;
        const fs::path exe = fs::read_symlink(proc_ / std::to_string(pid) / "exe", erro);
        std::string caminho = erro ? std::string() : exe.native();
        // Linux adds this to the link when the running file was removed or replaced, as in an
        // update. Taking off its 10 characters turns "/a/b (deleted)" into "/a/b", from which the
        // bundle can still be found.
        constexpr std::string_view apagado = " (deleted)";
        if (caminho.ends_with(apagado)) caminho.resize(caminho.size() - apagado.size());
        const auto pacote = caminho.empty() ? std::nullopt : PacoteNoDisco::doExecutavel(caminho);
        nembra = pacote && PacoteNoDisco::lerIdentificador(*pacote) == nome_;
    }
    pollfd p{pidfd, POLLIN, 0};
    // A pidfd becomes readable when its process ends, and a zero timeout asks without waiting. It
    // must come after the /proc reading: if the process is still alive now, the pid could not have
    // been reused while its link was read.
    const bool terminou = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    ::close(pidfd);
    // Decided only after the close, so the descriptor is not left open when control passes to
    // entregar.
    if (!nembra || terminou) entregar();
    return unico;
}

std::optional<SituacaoDeControle> ClienteDeControleSdBus::ler(const std::string& unico, std::string& erro) {
    sd_bus_message* chamada = nullptr;
    Resposta resposta;
    // Each later step runs only if the one before it succeeded, so `r` keeps the first failure and
    // one check at the end covers them all.
    resposta.r = sd_bus_message_new_method_call(bus_, &chamada, unico.c_str(), caminho_.c_str(), propriedades, "GetAll");
    // sd-bus expects a C string, so the name behind this view must end in a null character.
    if (resposta.ok()) resposta.r = sd_bus_message_append(chamada, "s", NomesDoControle::interface.data());
    if (resposta.ok()) resposta.r = sd_bus_message_set_auto_start(chamada, 0);
    if (resposta.ok()) resposta.r = sd_bus_call(bus_, chamada, limiteDaLeitura, &resposta.erro, &resposta.m);
    sd_bus_message_unref(chamada);
    SituacaoDeControle s;
    // A reply that cannot be decoded is reported like a failed call, and the half-filled `s` is
    // dropped.
    if (resposta.ok()) resposta.r = aplicar(resposta.m, s);
    if (!resposta.ok()) {
        erro = resposta.mensagem();
        return std::nullopt;
    }
    return s;
}

std::optional<SituacaoDeControle> ClienteDeControleSdBus::situacao(std::string& erro) {
    return ler(copiaDoNembra(), erro);
}

// A null `segundos` means a method without arguments, as for desligar and alternar.
std::optional<FalhaDoPedido> ClienteDeControleSdBus::pedir(const NomesDoControle::Membro& metodo, const long long* segundos) {
    const std::string unico = copiaDoNembra();
    sd_bus_message* chamada = nullptr;
    Resposta resposta;
    resposta.r = sd_bus_message_new_method_call(bus_, &chamada, unico.c_str(), caminho_.c_str(),
                                                NomesDoControle::interface.data(), std::string(metodo.nome).c_str());
    if (resposta.ok() && segundos) {
        // The argument list is variadic, so the value must have exactly the width that the
        // signature announces.
        resposta.r = sd_bus_message_append(chamada, metodo.assinatura, static_cast<std::int64_t>(*segundos));
    }
    if (resposta.ok()) resposta.r = sd_bus_message_set_auto_start(chamada, 0);
    if (resposta.ok()) resposta.r = sd_bus_call(bus_, chamada, limiteDoPedido, &resposta.erro, &resposta.m);
    sd_bus_message_unref(chamada);
    if (resposta.ok()) return std::nullopt;
    // The error has no name when the failure came without a bus error, so that is tested before
    // comparing.
    FalhaDoPedido falha{resposta.erro.name && NomesDoControle::erroDaTrava == resposta.erro.name, resposta.mensagem()};
    if (!falha.trava) falhaEnviada_ = falha.texto;
    return falha;
}

std::optional<FalhaDoPedido> ClienteDeControleSdBus::ligar(long long segundos) {
    return pedir(NomesDoControle::ligar, &segundos);
}
std::optional<FalhaDoPedido> ClienteDeControleSdBus::desligar() { return pedir(NomesDoControle::desligar, nullptr); }
std::optional<FalhaDoPedido> ClienteDeControleSdBus::alternar() { return pedir(NomesDoControle::alternar, nullptr); }

void ClienteDeControleSdBus::seguir(const std::function<void(const SituacaoDeControle&)>& aoMudar,
                                    const std::function<void()>& aoParar, std::string& erro) {
    // No copy is waited for here, nor followed across quits and starts: the application's own
    // executable does that once this copy's name changes hands.
    (void)aoParar;
    if (!bus_) entregar();
    // Both matches hold a pointer to this local, so it must outlive their slots.
    Seguimento seguimento;
    sd_bus_slot* dono = nullptr;
    sd_bus_slot* mudancas = nullptr;
    // Watched before the first look, so no change of owner falls between them.
    const std::string regraDoDono = "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" +
                                    nome_ + "'";
    if (sd_bus_add_match(bus_, &dono, regraDoDono.c_str(), donoMudou, &seguimento) < 0) entregar();
    const std::string unico = copiaDoNembra();
    // This copy's signals only, listened to before the first reading.
    const std::string regraDasMudancas = "type='signal',sender='" + unico + "',path='" + caminho_ +
                                         "',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                                         "arg0='" + std::string(NomesDoControle::interface) + "'";
    if (sd_bus_add_match(bus_, &mudancas, regraDasMudancas.c_str(), propriedadesMudaram, &seguimento) < 0) entregar();
    std::string semLeitura;
    const auto primeira = ler(unico, semLeitura);
    if (!primeira) entregar();
    // Signals that arrive during the blocking calls wait in sd-bus's queue until sd_bus_process
    // runs. They are therefore applied after this assignment and not overwritten by it.
    seguimento.atual = *primeira;
    aoMudar(seguimento.atual);

    for (;;) {
        // Handles at most one message per call: positive means there may be more, 0 that nothing
        // is pending, negative that the connection failed.
        const int r = sd_bus_process(bus_, nullptr);
        if (r < 0) break;
        // Tested before `mudou`, so nothing more is reported for a copy that has lost the name or
        // sent a bad message.
        if (seguimento.outroDono || seguimento.malFormado) entregar();
        if (seguimento.mudou) {
            seguimento.mudou = false;
            aoMudar(seguimento.atual);
        }
        // Waiting is right only once the queue is empty; a message already read from the socket
        // would not wake the wait.
        if (r > 0) continue;
        if (sd_bus_wait(bus_, UINT64_MAX) < 0) break;
    }
    // Released before `seguimento` goes out of scope, so no later callback can write to it.
    sd_bus_slot_unref(mudancas);
    sd_bus_slot_unref(dono);
    erro = "the session bus went away";
}

}  // namespace plataforma
