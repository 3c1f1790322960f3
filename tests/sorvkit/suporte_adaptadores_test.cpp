// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux adapters behind the support operations, on fixture trees and private buses.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <QClipboard>
#include <QGuiApplication>
#include <fstream>

#include "plataforma/linux/pacote/tarefas_linux.hpp"
#include "plataforma/linux/suporte/area_de_transferencia_qt.hpp"
#include "plataforma/linux/suporte/gerenciador_de_arquivos_freedesktop.hpp"
#include "plataforma/linux/suporte/informacoes_do_sistema_linux.hpp"
#include "plataforma/linux/suporte/leitor_de_pastas_linux.hpp"
#include "plataforma/linux/suporte/relatorios_de_erro_linux.hpp"
#include "plataforma/linux/suporte/urls_xdg.hpp"
#include "tests/sorvkit/suporte_dubles.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/programas_falsos.hpp"

namespace fs = std::filesystem;

namespace {

// Runs the Linux adapters for system information, error report folders, file reading, links, file
// manager and clipboard against controlled surroundings. This helper fills temporary trees that
// stand in for the root of the file system, and an adapter built on such a tree reads its files
// instead of the machine's. Fake programs and a private bus take the place of the desktop, and
// since those answer from outside the call, the tests wait for the effect before checking it.
void escrever(const fs::path& p, std::string_view conteudo) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << conteudo;
}

}  // namespace

TEST(InformacoesDoSistemaLinux, OsReleaseNameAndVersion) {
    const struct {
        const char* conteudo;
        plataforma::SistemaOperacional esperado;
    } casos[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
         {"Debian GNU/Linux", "12.0.0"}},
        {"NAME=Ubuntu\nVERSION_ID=\"22.04\"\n", {"Ubuntu", "22.04.0"}},
        {"NAME='Fedora Linux'\nVERSION_ID=40\n", {"Fedora Linux", "40.0.0"}},
        {"NAME=\"openSUSE Leap\"\nVERSION_ID=\"15.5.1.2\"\n", {"openSUSE Leap", "15.5.1"}},
        {"NAME=\"Alpine Linux\"\nVERSION_ID=3.19.1\n", {"Alpine Linux", "3.19.1"}},
        {"NAME=\"Arch Linux\"\nBUILD_ID=rolling\n", {"Arch Linux", ""}},
        {"NAME=\"Some \\\"Quoted\\\" OS\"\nVERSION_ID=rolling\n", {"Some \"Quoted\" OS", "rolling"}},
        {"# comment\n\nVERSION_ID=1\n", {"Linux", "1.0.0"}},
        {"", {"Linux", ""}},
    };
    for (const auto& c : casos) EXPECT_EQ(plataforma::lerOsRelease(c.conteudo), c.esperado) << c.conteudo;
}

TEST(InformacoesDoSistemaLinux, ValuesFromTheFixtureTree) {
    QTemporaryDir raiz;
    const fs::path r = raiz.path().toStdString();
    plataforma::InformacoesDoSistemaLinux info(r);

    // Nothing there: no model, the generic system name.
    EXPECT_EQ(info.sysctl("hw.model"), std::nullopt);
    EXPECT_EQ(info.sistemaOperacional(), (plataforma::SistemaOperacional{"Linux", ""}));

    // The length of 32 covers the 30 visible characters, the written NUL and the literal's own.
    // Device tree strings end in NUL, and the model must come back without it.
    escrever(r / "sys/firmware/devicetree/base/model", std::string("Raspberry Pi 4 Model B Rev 1.4\0", 32));
    escrever(r / "usr/lib/os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
    EXPECT_EQ(info.sysctl("hw.model"), "Raspberry Pi 4 Model B Rev 1.4");
    EXPECT_EQ(info.sistemaOperacional(), (plataforma::SistemaOperacional{"Debian GNU/Linux", "12.0.0"}));

    // DMI wins over the device tree, /etc over /usr/lib; invalid UTF-8 is repaired.
    escrever(r / "sys/class/dmi/id/product_name", "ThinkPad \xff X1\n");
    escrever(r / "etc/os-release", "NAME=Ubuntu\nVERSION_ID=\"24.04\"\n");
    // The stray byte FF becomes U+FFFD, which is EF BF BD in UTF-8, and the line end is dropped.
    EXPECT_EQ(info.sysctl("hw.model"), "ThinkPad \xEF\xBF\xBD X1");
    EXPECT_EQ(info.sistemaOperacional(), (plataforma::SistemaOperacional{"Ubuntu", "24.04.0"}));

    // A blank product name falls back to the device tree.
    escrever(r / "sys/class/dmi/id/product_name", "\n");
    EXPECT_EQ(info.sysctl("hw.model"), "Raspberry Pi 4 Model B Rev 1.4");

    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    EXPECT_EQ(info.sysctl("hw.machine"), std::string(u.machine));
    EXPECT_EQ(info.sysctl("kern.unknown"), std::nullopt);
    // The model is text, so asking for it as an integer gives no value rather than zero.
    EXPECT_EQ(info.sysctlInteiro("hw.model"), std::nullopt);
}

TEST(InformacoesDoSistemaLinux, TranslationLayerDetection) {
    // The two samples differ in the fields that reveal the processor's family: vendor_id and flags
    // on x86, CPU implementer on ARM. An empty cpuinfo reveals nothing, so then only the kernel's
    // machine name can show a translation.
    const char* x86 = "processor\t: 0\nvendor_id\t: GenuineIntel\nflags\t\t: fpu vme\n";
    const char* arm = "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x61\n";
    const struct {
        const char* compilada;
        const char* maquina;
        const char* cpuinfo;
        bool traduzido;
    } casos[] = {
        {"x86_64", "x86_64", x86, false},
        {"x86_64", "x86_64", "", false},
        {"x86_64", "aarch64", arm, true},   // the kernel says arm
        {"x86_64", "x86_64", arm, true},    // the kernel is faked, the processor is not
        {"i686", "x86_64", x86, false},     // 32-bit on its own 64-bit kernel is native
        {"arm", "aarch64", arm, false},
        {"aarch64", "aarch64", arm, false},
        {"aarch64", "x86_64", x86, true},
        {"riscv64", "riscv64", "", false},
        {"riscv64", "x86_64", x86, true},
        {"", "x86_64", x86, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(plataforma::traducaoDetectada(c.compilada, c.maquina, c.cpuinfo), c.traduzido)
            << c.compilada << " on " << c.maquina;
    }

    // The adapter reads the fixture's cpuinfo: one of our own family is not a translation.
    QTemporaryDir raiz;
    const fs::path r = raiz.path().toStdString();
    // The expected results depend on the machine that builds the test. An x86_64 build reads the
    // x86 sample as its own and the ARM one as foreign; an ARM build has them the other way round.
    const bool nossaFamiliaX86 = plataforma::arquiteturaCompilada() == "x86_64";
    escrever(r / "proc/cpuinfo", nossaFamiliaX86 ? x86 : arm);
    EXPECT_EQ(plataforma::InformacoesDoSistemaLinux(r).sysctlInteiro("sysctl.proc_translated"), 0);
    escrever(r / "proc/cpuinfo", nossaFamiliaX86 ? arm : x86);
    EXPECT_EQ(plataforma::InformacoesDoSistemaLinux(r).sysctlInteiro("sysctl.proc_translated"), 1);
}

TEST(InformacoesDoSistemaLinux, ProcessNameAndEnvironment) {
    plataforma::InformacoesDoSistemaLinux info;
    EXPECT_EQ(info.nomeDoProcesso(), "suporte_tests");
    // The value has an equals sign of its own, so the name must end at the first one: a cut at the
    // last would give "UMA_VARIAVEL_DE_PROVA=x" and the search below would miss it.
    setenv("UMA_VARIAVEL_DE_PROVA", "x=y", 1);
    const auto nomes = info.nomesDoAmbiente();
    EXPECT_NE(std::find(nomes.begin(), nomes.end(), "UMA_VARIAVEL_DE_PROVA"), nomes.end());
    EXPECT_EQ(std::find(nomes.begin(), nomes.end(), "x"), nomes.end());
}

TEST(RelatoriosDeErroLinux, FolderUnderTheStateHome) {
    // The state folder is used only if it is an absolute path; null, empty and relative values
    // fall back to .local/state under the home. An identifier that is empty or would climb out of
    // that folder is replaced by "app".
    const struct {
        const char* app;
        const char* estado;
        const char* esperado;
    } casos[] = {
        {"com.sorvane.nembra", "/var/estado", "/var/estado/com.sorvane.nembra/DiagnosticReports"},
        {"com.sorvane.nembra", nullptr, "/home/u/.local/state/com.sorvane.nembra/DiagnosticReports"},
        {"com.sorvane.nembra", "", "/home/u/.local/state/com.sorvane.nembra/DiagnosticReports"},
        {"com.sorvane.nembra", "relativo", "/home/u/.local/state/com.sorvane.nembra/DiagnosticReports"},
        {"Nembra", "/e", "/e/Nembra/DiagnosticReports"},
        {"../fora", "/e", "/e/app/DiagnosticReports"},
        {"..", "/e", "/e/app/DiagnosticReports"},
        {"", "/e", "/e/app/DiagnosticReports"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(plataforma::pastaDeRelatoriosDeErro(c.app, c.estado, "/home/u"), fs::path(c.esperado)) << c.app;
    }
}

TEST(LeitorDePastasLinux, ListsWithDatesAndReadsTheBeginning) {
    QTemporaryDir pasta;
    const fs::path p = pasta.path().toStdString();
    escrever(p / "a.ips", "0123456789");
    escrever(p / ".oculto.ips", "x");
    fs::create_directory(p / "sub");
    // The two entries are access and modification time. A quarter of a second has an exact binary
    // fraction, so the comparison below also shows that the nanoseconds are kept.
    const timespec quando[2] = {{1'600'000'000, 250'000'000}, {1'600'000'000, 250'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (p / "a.ips").c_str(), quando, 0), 0);

    plataforma::LeitorDePastasLinux leitor;
    auto entradas = leitor.listar(p);
    ASSERT_TRUE(entradas.has_value());
    // A directory is listed in no particular order, so the entries are sorted before being checked
    // by index.
    std::sort(entradas->begin(), entradas->end(),
              [](const auto& a, const auto& b) { return a.caminho < b.caminho; });
    // Three things were created but two are listed: the hidden file is left out, while the
    // subfolder stays and is marked as not regular.
    ASSERT_EQ(entradas->size(), 2u);
    EXPECT_EQ((*entradas)[0].caminho, p / "a.ips");
    EXPECT_DOUBLE_EQ(*(*entradas)[0].modificacao, 1'600'000'000.25);
    EXPECT_TRUE((*entradas)[0].regular);
    EXPECT_EQ((*entradas)[1].caminho, p / "sub");
    EXPECT_FALSE((*entradas)[1].regular);
    EXPECT_FALSE(leitor.listar(p / "falta").has_value());

    EXPECT_EQ(leitor.lerComeco(p / "a.ips", 4), (std::vector<std::uint8_t>{'0', '1', '2', '3'}));
    // Asking for more than the file holds returns all ten bytes and is not an error.
    EXPECT_EQ(leitor.lerComeco(p / "a.ips", 100)->size(), 10u);
    EXPECT_EQ(leitor.lerComeco(p / "falta.ips", 4), std::nullopt);
    EXPECT_EQ(leitor.lerComeco(p / "sub", 4), std::nullopt);

    // A FIFO under a report's name does not block, and is no report; nor is a link, even to one.
    ASSERT_EQ(::mkfifo((p / "fila.ips").c_str(), 0600), 0);
    EXPECT_EQ(leitor.lerComeco(p / "fila.ips", 4), std::nullopt);
    fs::create_symlink(p / "a.ips", p / "elo.ips");
    EXPECT_EQ(leitor.lerComeco(p / "elo.ips", 4), std::nullopt);
    entradas = leitor.listar(p);
    ASSERT_TRUE(entradas.has_value());
    // The link is not regular although its target is, so of all the entries only a.ips may be
    // flagged.
    for (const auto& e : *entradas) EXPECT_EQ(e.regular, e.caminho == p / "a.ips") << e.caminho;
}

TEST(UrlsXdg, HandlerIdentifiersAndSafeOpening) {
    ProgramasFalsos programas;
    programas.gravador("xdg-open");
    plataforma::TarefasLinux tarefas;
    plataforma::UrlsXdg urls(tarefas);

    // The answers cover what has to be tidied: spaces around the name, a second line to ignore,
    // and a bare suffix that leaves no identifier. ftp has no answer at all.
    programas.xdgMime({{"mailto", "  thunderbird.desktop  "}, {"https", "firefox.desktop\nextra.desktop"},
                       {"http", ".desktop"}});
    EXPECT_EQ(urls.aplicativoPara("mailto:"), "thunderbird");
    // The scheme is matched in lower case, so HTTPS finds the handler given for https.
    EXPECT_EQ(urls.aplicativoPara("HTTPS://sorvane.com/"), "firefox");
    EXPECT_EQ(urls.aplicativoPara("http://x/"), std::nullopt);
    EXPECT_EQ(urls.aplicativoPara("ftp://x/"), std::nullopt);
    EXPECT_EQ(urls.aplicativoPara("sem esquema"), std::nullopt);

    // Text without a scheme is refused before any program starts; xdg-open would take this one for
    // an option.
    EXPECT_FALSE(urls.abrir("--help"));
    EXPECT_FALSE(urls.abrir("/etc/passwd"));
    EXPECT_TRUE(urls.abrir("mailto:a@b.c?subject=$(rm%20-rf)"));
    ASSERT_TRUE(esperarAte([&] { return programas.chamadas().size() == 1; }));
    // One recorded call means the two refused texts started nothing. The address arrives as a
    // single, unchanged argument, so no shell expanded the $( ) in it.
    EXPECT_EQ(programas.chamadas()[0], (std::vector<std::string>{"xdg-open", "mailto:a@b.c?subject=$(rm%20-rf)"}));
}

TEST(GerenciadorDeArquivosFreedesktop, WithoutAFileManagerTheFolderIsOpened) {
    BarramentoPrivado barramento;
    UrlsDeTeste urls;
    plataforma::GerenciadorDeArquivosFreedesktop g(barramento.conectar(QStringLiteral("app")), urls);
    g.revelar("/tmp/com espaço/Nembra-1.ips");
    // The bus has to report first that no file manager answers, so the fallback arrives later and
    // is waited for.
    ASSERT_TRUE(esperarAte([&] { return !urls.abertos.empty(); }));
    // The folder is opened, not the file. The space becomes %20 and ç its two UTF-8 bytes, %C3%A7.
    EXPECT_EQ(urls.abertos, std::vector<std::string>{"file:///tmp/com%20espa%C3%A7o"});

    // Not even a bus: straight to the folder.
    UrlsDeTeste semBarramento;
    // A connection name that was never opened gives a disconnected object, so the folder is opened
    // within the call and no wait is needed.
    plataforma::GerenciadorDeArquivosFreedesktop desligado(QDBusConnection(QStringLiteral("nenhuma")), semBarramento);
    desligado.revelar("/tmp/Nembra-1.ips");
    EXPECT_EQ(semBarramento.abertos, std::vector<std::string>{"file:///tmp"});
}

TEST(AreaDeTransferenciaQt, ReplacesTheClipboardWithPlainText) {
    // Puts other text there first, so the check fails if the copy does not replace it.
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    plataforma::AreaDeTransferenciaQt area;
    area.copiarTexto("Para: a@b.c\nAssunto: Olá");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Para: a@b.c\nAssunto: Olá");
}
