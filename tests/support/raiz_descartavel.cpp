// SPDX-License-Identifier: GPL-3.0-or-later
// raiz_descartavel COMMAND [ARGUMENT…]: runs COMMAND where installing and removing packages
// changes nothing of this machine's. In a mount namespace of its own, /usr, /etc and /var are
// overlays of themselves whose changes go to a tmpfs, so dpkg, apt and what they install write
// only there, and all of it goes when the command ends; the mounts beneath those folders are put
// back on top. Everything else (/tmp, /work, /home, /dev, /proc) is the machine's own, so the
// command builds and saves its files as usual. The command sees NEMBRA_RAIZ_DESCARTAVEL set to
// the tmpfs's folder.
//
// Needs root (CAP_SYS_ADMIN) and overlayfs. Without either it runs nothing, says why on standard
// output and exits with 77, which the test suite counts as a skip. Otherwise it exits with the
// command's status.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int pulado = 77;
constexpr const char* pastasDescartaveis[] = {"/usr", "/etc", "/var"};

int pular(const std::string& porque) {
    std::printf("raiz_descartavel: skipped: %s\n", porque.c_str());
    std::fflush(stdout);
    return pulado;
}

std::string erro(const std::string& o_que) { return o_que + ": " + std::strerror(errno); }

// A mount point from /proc/self/mountinfo, with the kernel's octal escapes (" " as \040) undone.
std::string desfazerEscapes(const std::string& campo) {
    std::string s;
    for (std::size_t i = 0; i < campo.size(); ++i) {
        if (campo[i] == '\\' && i + 3 < campo.size()) {
            s += static_cast<char>(std::stoi(campo.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            s += campo[i];
        }
    }
    return s;
}

bool debaixoDe(const std::string& ponto, const std::string& pasta) {
    return ponto.size() > pasta.size() && ponto.compare(0, pasta.size(), pasta) == 0 && ponto[pasta.size()] == '/';
}

// The outermost mount points strictly beneath `pasta` (a recursive bind of each carries what is
// mounted beneath it), in the order they were mounted.
std::vector<std::string> montagensDebaixo(const std::string& pasta) {
    std::vector<std::string> todas;
    std::ifstream info("/proc/self/mountinfo");
    std::string linha;
    while (std::getline(info, linha)) {
        std::istringstream campos(linha);
        std::string id, pai, dispositivo, raiz, ponto;
        campos >> id >> pai >> dispositivo >> raiz >> ponto;
        ponto = desfazerEscapes(ponto);
        if (debaixoDe(ponto, pasta)) todas.push_back(ponto);
    }
    std::vector<std::string> externas;
    for (const std::string& p : todas) {
        bool dentroDeOutra = false;
        for (const std::string& outra : todas) dentroDeOutra = dentroDeOutra || debaixoDe(p, outra);
        if (!dentroDeOutra && (externas.empty() || externas.back() != p)) externas.push_back(p);
    }
    return externas;
}

bool criar(const std::string& pasta) { return ::mkdir(pasta.c_str(), 0700) == 0 || errno == EEXIST; }

// The namespace and its overlays; empty when all is in place, else what failed.
std::string montar(const std::string& base) {
    if (::unshare(CLONE_NEWNS) != 0) return erro("unshare(CLONE_NEWNS)");
    // Nothing mounted here may reach the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return erro("making / private");
    if (::mount("tmpfs", base.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0700") != 0) return erro("tmpfs on " + base);
    int n = 0;
    for (const std::string pasta : pastasDescartaveis) {
        const std::string propria = base + pasta;
        const std::string guardadas = propria + "/guardadas";
        if (!criar(propria) || !criar(propria + "/mudancas") || !criar(propria + "/trabalho") || !criar(guardadas))
            return erro("folders under " + base);
        // What is mounted beneath the folder would be hidden by the overlay: kept aside, and put
        // back on top of it afterwards.
        const std::vector<std::string> debaixo = montagensDebaixo(pasta);
        std::vector<std::string> lugares;
        for (const std::string& ponto : debaixo) {
            struct stat st {};
            if (::stat(ponto.c_str(), &st) != 0) return erro(ponto);
            const std::string lugar = guardadas + "/" + std::to_string(++n);
            if (S_ISDIR(st.st_mode) ? !criar(lugar) : !std::ofstream(lugar)) return erro(lugar);
            if (::mount(ponto.c_str(), lugar.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
                return erro("keeping " + ponto);
            lugares.push_back(lugar);
        }
        const std::string opcoes =
            "lowerdir=" + pasta + ",upperdir=" + propria + "/mudancas,workdir=" + propria + "/trabalho";
        if (::mount("overlay", pasta.c_str(), "overlay", 0, opcoes.c_str()) != 0) return erro("overlay on " + pasta);
        for (std::size_t i = 0; i < debaixo.size(); ++i) {
            if (::mount(lugares[i].c_str(), debaixo[i].c_str(), nullptr, MS_MOVE, nullptr) != 0)
                return erro("putting back " + debaixo[i]);
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: raiz_descartavel COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    if (::geteuid() != 0) return pular("a throwaway root (a private mount namespace and overlays) needs root");

    char modelo[] = "/tmp/nembra-raiz-XXXXXX";
    if (::mkdtemp(modelo) == nullptr) return pular(erro("mkdtemp"));
    const std::string base = modelo;

    const pid_t filho = ::fork();
    if (filho < 0) return pular(erro("fork"));
    if (filho == 0) {
        // The child makes the namespace, so that the folder's tmpfs never covers the machine's
        // view of it and the parent can remove the folder afterwards.
        const std::string falha = montar(base);
        if (!falha.empty()) _exit(pular(falha));
        ::setenv("NEMBRA_RAIZ_DESCARTAVEL", base.c_str(), 1);
        ::execvp(argv[1], argv + 1);
        std::fprintf(stderr, "raiz_descartavel: %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (::waitpid(filho, &status, 0) < 0 && errno == EINTR) {
    }
    ::rmdir(base.c_str());
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
