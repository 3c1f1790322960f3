// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader for files that come from outside: preferences, desktop entries, /proc, reports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "plataforma/linux/comum/leitura.hpp"
#include "tests/support/arvore_temporaria.hpp"

using plataforma::ComoLer;
using plataforma::ResultadoDaLeitura;
namespace fs = std::filesystem;

// Drives lerArquivo over a temporary tree of plain files, a directory, a FIFO and links to a file,
// a directory, a device and nothing. One table pairs each path and its options with the expected
// result and text, and one loop checks both. The default limit and procfs follow separately,
// reusing one output string.
TEST(Leitura, OnlyRegularFilesAreReadAndNeverMoreThanTheLimit) {
    ArvoreTemporaria t;
    t.escrever("curto", "0123456789");
    t.escrever("vazio", "");
    t.pasta("pasta");
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a reader
    // that did so would hang the test.
    ASSERT_EQ(::mkfifo((t / "fila").c_str(), 0600), 0);
    fs::create_symlink(t / "curto", t / "elo");
    fs::create_symlink(t / "pasta", t / "elo-pasta");
    fs::create_symlink("/dev/zero", t / "zero");
    fs::create_symlink(t / "falta", t / "pendente");

    struct Caso {
        const char* nome;
        ComoLer como;
        ResultadoDaLeitura resultado;
        std::string conteudo;
    };
    // The limit is inclusive: the ten bytes of "curto" pass with maximo = 10 and are refused with
    // 9, leaving no partial text. With soOComeco the limit cuts instead, so 4 gives "0123".
    const Caso casos[] = {
        {"curto", {}, ResultadoDaLeitura::lido, "0123456789"},
        {"vazio", {}, ResultadoDaLeitura::lido, ""},
        {"falta", {}, ResultadoDaLeitura::ausente, ""},
        {"falta/dentro", {}, ResultadoDaLeitura::ausente, ""},
        {"curto/dentro", {}, ResultadoDaLeitura::ausente, ""},
        {"pendente", {}, ResultadoDaLeitura::ausente, ""},
        {"pasta", {}, ResultadoDaLeitura::naoRegular, ""},
        {"elo-pasta", {}, ResultadoDaLeitura::naoRegular, ""},
        {"fila", {}, ResultadoDaLeitura::naoRegular, ""},  // and it does not block
        {"zero", {}, ResultadoDaLeitura::naoRegular, ""},  // and it does not read forever
        {"elo", {}, ResultadoDaLeitura::lido, "0123456789"},
        {"elo", {.seguirLinks = false}, ResultadoDaLeitura::naoRegular, ""},
        {"curto", {.maximo = 10}, ResultadoDaLeitura::lido, "0123456789"},
        {"curto", {.maximo = 9}, ResultadoDaLeitura::grandeDemais, ""},
        {"curto", {.maximo = 4, .soOComeco = true}, ResultadoDaLeitura::lido, "0123"},
        {"curto", {.maximo = 40, .soOComeco = true}, ResultadoDaLeitura::lido, "0123456789"},
    };
    for (const auto& c : casos) {
        // Leftover text makes the failing cases prove that the output is cleared, not just left
        // alone.
        std::string saida = "lixo de antes";
        EXPECT_EQ(plataforma::lerArquivo(AT_FDCWD, (t / c.nome).c_str(), saida, c.como), c.resultado) << c.nome;
        EXPECT_EQ(saida, c.conteudo) << c.nome;
    }

    // The default limit, a few MiB, is far more than any real file.
    const std::string grande(plataforma::tamanhoMaximoDeLeitura + 1, 'x');
    t.escrever("grande", grande);
    std::string saida;
    EXPECT_EQ(plataforma::lerArquivo(AT_FDCWD, (t / "grande").c_str(), saida, {}), ResultadoDaLeitura::grandeDemais);
    EXPECT_TRUE(saida.empty());
    // Dropping one of the limit + 1 characters leaves exactly the limit, the largest size
    // accepted.
    t.escrever("justo", std::string_view(grande).substr(1));
    EXPECT_TRUE(plataforma::lerArquivo(AT_FDCWD, (t / "justo").c_str(), saida));
    EXPECT_EQ(saida.size(), plataforma::tamanhoMaximoDeLeitura);

    // procfs files say they are empty, and are read all the same.
    EXPECT_TRUE(plataforma::lerArquivo(AT_FDCWD, "/proc/self/status", saida));
    // The string held only x's before this read, so finding "Uid:" shows that new text arrived.
    EXPECT_NE(saida.find("Uid:"), std::string::npos);
}
