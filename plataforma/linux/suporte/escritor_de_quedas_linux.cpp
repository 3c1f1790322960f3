// SPDX-License-Identifier: GPL-3.0-or-later
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "plataforma/relatorios_de_erro.hpp"

// Everything the signal handler touches is prepared at installation and kept in fixed buffers:
// in the handler only async-signal-safe calls are made (open, write, read, close, clock_gettime,
// backtrace after it was warmed up, backtrace_symbols_fd, sigaction, raise).

namespace plataforma {

namespace {

constexpr int sinaisFatais[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

struct Texto {
    char bytes[3072];
    std::size_t tamanho;

    void definir(const std::string& t) {
        tamanho = t.size() < sizeof bytes ? t.size() : sizeof bytes;
        std::memcpy(bytes, t.data(), tamanho);
    }
};

struct Preparo {
    int pasta = -1;           // the reports folder, opened once
    Texto executavel{};       // the file-name prefix
    Texto antesDaHora{};      // {"bug_type":"309","app_name":…,"app_version":…,"timestamp":"
    Texto depoisDaHora{};     // ","os_version":…,"signal":"
    long deslocamento = 0;    // local time offset from UTC at installation, seconds
};

Preparo preparo;
std::atomic<bool> escrevendo{false};
static_assert(std::atomic<bool>::is_always_lock_free);

alignas(16) char pilhaAlternativa[128 * 1024];

// --- async-signal-safe helpers ---------------------------------------------------------------

void escrever(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void escrever(int fd, const char* t) { escrever(fd, t, std::strlen(t)); }
void escrever(int fd, const Texto& t) { escrever(fd, t.bytes, t.tamanho); }

// Writes n in decimal, at least `largura` digits.
std::size_t decimal(char* destino, unsigned long long n, int largura = 1) {
    char t[24];
    int i = 0;
    do {
        t[i++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (i < largura) t[i++] = '0';
    for (int j = 0; j < i; ++j) destino[j] = t[i - 1 - j];
    return static_cast<std::size_t>(i);
}

void escreverDecimal(int fd, long long n) {
    char t[24];
    std::size_t k = 0;
    if (n < 0) {
        t[k++] = '-';
        k += decimal(t + k, static_cast<unsigned long long>(-(n + 1)) + 1);
    } else {
        k += decimal(t + k, static_cast<unsigned long long>(n));
    }
    escrever(fd, t, k);
}

void escreverHex(int fd, std::uintptr_t n) {
    char t[2 + 2 * sizeof n];
    std::size_t k = sizeof t;
    do {
        t[--k] = "0123456789abcdef"[n & 0xf];
        n >>= 4;
    } while (n > 0);
    t[--k] = 'x';
    t[--k] = '0';
    escrever(fd, t + k, sizeof t - k);
}

struct Civil {
    long long ano;
    unsigned mes, dia, hora, minuto, segundo;
};

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
Civil civilDe(long long segundos) {
    long long dias = segundos / 86400;
    long long resto = segundos % 86400;
    if (resto < 0) {
        resto += 86400;
        --dias;
    }
    dias += 719468;
    const long long era = (dias >= 0 ? dias : dias - 146096) / 146097;
    const auto doe = static_cast<unsigned>(dias - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<long long>(yoe) + era * 400 + (m <= 2), m, d, static_cast<unsigned>(resto / 3600),
            static_cast<unsigned>(resto % 3600 / 60), static_cast<unsigned>(resto % 60)};
}

const char* nomeDoSinal(int s) {
    switch (s) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        default: return "SIG?";
    }
}

// "YYYY-MM-DD", `entre`, then hours, minutes and seconds joined by `hora` (one character or none).
std::size_t dataEHora(char* destino, const Civil& c, char entre, const char* hora) {
    std::size_t k = decimal(destino, static_cast<unsigned long long>(c.ano < 0 ? 0 : c.ano), 4);
    destino[k++] = '-';
    k += decimal(destino + k, c.mes, 2);
    destino[k++] = '-';
    k += decimal(destino + k, c.dia, 2);
    destino[k++] = entre;
    k += decimal(destino + k, c.hora, 2);
    if (*hora != '\0') destino[k++] = *hora;
    k += decimal(destino + k, c.minuto, 2);
    if (*hora != '\0') destino[k++] = *hora;
    k += decimal(destino + k, c.segundo, 2);
    return k;
}

// Opens a new report; the name gets "-1", "-2"… when a report of the same second exists.
int abrirRelatorio(const Civil& c) {
    char nome[sizeof preparo.executavel.bytes + 64];
    std::size_t k = 0;
    std::memcpy(nome, preparo.executavel.bytes, preparo.executavel.tamanho);
    k += preparo.executavel.tamanho;
    nome[k++] = '-';
    k += dataEHora(nome + k, c, '-', "");
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        std::size_t n = k;
        if (tentativa > 0) {
            nome[n++] = '-';
            n += decimal(nome + n, static_cast<unsigned long long>(tentativa));
        }
        std::memcpy(nome + n, ".ips", 5);
        const int fd = ::openat(preparo.pasta, nome, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void copiarMapa(int fd) {
    const int mapa = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (mapa < 0) return;
    char bloco[4096];
    for (;;) {
        const ssize_t n = ::read(mapa, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        escrever(fd, bloco, static_cast<std::size_t>(n));
    }
    ::close(mapa);
}

void escreverRelatorio(int sinal, const siginfo_t* info) {
    timespec agora{};
    ::clock_gettime(CLOCK_REALTIME, &agora);
    const Civil c = civilDe(static_cast<long long>(agora.tv_sec) + preparo.deslocamento);
    const int fd = abrirRelatorio(c);
    if (fd < 0) return;

    // {"bug_type":"309",…,"timestamp":"2024-05-01 12:00:00.00 +0200","os_version":…,"signal":"SIGSEGV"}
    escrever(fd, preparo.antesDaHora);
    char hora[64];
    std::size_t k = 0;
    k += dataEHora(hora + k, c, ' ', ":");
    hora[k++] = '.';
    k += decimal(hora + k, static_cast<unsigned long long>(agora.tv_nsec / 10000000), 2);
    hora[k++] = ' ';
    hora[k++] = preparo.deslocamento < 0 ? '-' : '+';
    const long d = preparo.deslocamento < 0 ? -preparo.deslocamento : preparo.deslocamento;
    k += decimal(hora + k, static_cast<unsigned long long>(d / 3600), 2);
    k += decimal(hora + k, static_cast<unsigned long long>(d % 3600 / 60), 2);
    escrever(fd, hora, k);
    escrever(fd, preparo.depoisDaHora);
    escrever(fd, nomeDoSinal(sinal));
    escrever(fd, "\"}\n\n");

    escrever(fd, "Signal: ");
    escrever(fd, nomeDoSinal(sinal));
    escrever(fd, " (");
    escreverDecimal(fd, sinal);
    escrever(fd, ")\n");
    if (info != nullptr) {
        escrever(fd, "Code: ");
        escreverDecimal(fd, info->si_code);
        if (sinal != SIGABRT) {
            escrever(fd, "  Address: ");
            escreverHex(fd, reinterpret_cast<std::uintptr_t>(info->si_addr));
        }
        if (info->si_code <= 0) {
            escrever(fd, "  Sender: ");
            escreverDecimal(fd, info->si_pid);
        }
        escrever(fd, "\n");
    }
    escrever(fd, "Process: ");
    escreverDecimal(fd, ::getpid());
    escrever(fd, "  Thread: ");
    escreverDecimal(fd, static_cast<long long>(::syscall(SYS_gettid)));
    escrever(fd, "\n\nBacktrace:\n");
    void* quadros[128];
    const int n = ::backtrace(quadros, 128);
    ::backtrace_symbols_fd(quadros, n, fd);
    escrever(fd, "\nBinary Images:\n");
    copiarMapa(fd);
    ::fsync(fd);
    ::close(fd);
}

void tratar(int sinal, siginfo_t* info, void*) {
    const int errnoSalvo = errno;
    // Only the first fatal signal writes; a second thread dying meanwhile just dies.
    if (!escrevendo.exchange(true)) escreverRelatorio(sinal, info);
    struct sigaction padrao {};
    padrao.sa_handler = SIG_DFL;
    sigemptyset(&padrao.sa_mask);
    ::sigaction(sinal, &padrao, nullptr);
    errno = errnoSalvo;
    // The signal is blocked until we return; then it is delivered again with the default action,
    // so the process dies of it (a fault simply recurs), with any core dump the system makes.
    ::raise(sinal);
}

std::string json(const std::string& t) {
    // At most 160 bytes of each field: even fully escaped, the first line stays within 4096 bytes.
    return nlohmann::json(t.substr(0, 160)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

bool instalarEscritorDeQuedas(const std::filesystem::path& pasta, std::string_view executavel,
                              const FichaDaQueda& ficha) {
    std::error_code erro;
    if (pasta.has_parent_path()) std::filesystem::create_directories(pasta.parent_path(), erro);
    if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST) return false;
    const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;

    std::string nome(executavel.substr(0, 200));
    if (nome.empty() || nome.find('/') != std::string::npos) nome = "app";

    // Loads the unwinder now: its first use may allocate, which a handler must not do. One
    // frame is enough for that, and stops before our own frames' unwind tables are read.
    void* aquecimento[1];
    ::backtrace(aquecimento, 1);

    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&agora, &local);

    if (preparo.pasta >= 0) ::close(preparo.pasta);
    preparo.pasta = fd;
    preparo.executavel.definir(nome);
    preparo.antesDaHora.definir(R"({"bug_type":"309","app_name":)" + json(ficha.app) + R"(,"app_version":)" +
                                json(ficha.versao) + R"(,"timestamp":")");
    preparo.depoisDaHora.definir(R"(","os_version":)" + json(ficha.sistema) + R"(,"signal":")");
    preparo.deslocamento = local.tm_gmtoff;

    // The handler needs a stack of its own to report a stack overflow.
    stack_t atual{};
    if (::sigaltstack(nullptr, &atual) == 0 && (atual.ss_flags & SS_DISABLE) != 0) {
        stack_t pilha{};
        pilha.ss_sp = pilhaAlternativa;
        pilha.ss_size = sizeof pilhaAlternativa;
        ::sigaltstack(&pilha, nullptr);
    }

    struct sigaction acao {};
    acao.sa_sigaction = tratar;
    acao.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&acao.sa_mask);
    for (int s : sinaisFatais) sigaddset(&acao.sa_mask, s);
    for (int s : sinaisFatais) ::sigaction(s, &acao, nullptr);
    return true;
}

}  // namespace plataforma
