// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>

#include "plataforma/linux/comum/escrita_atomica.hpp"
#include "tests/support/arvore_temporaria.hpp"
#include "tests/support/ler_arquivo.hpp"

using plataforma::escreverAtomicamente;
namespace fs = std::filesystem;

namespace {

// The mask drops the file type but keeps the set-id and sticky bits, so a leftover set-id bit
// shows in the comparison. A failed stat gives 0, the same as a file with no permissions.
mode_t modo(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Returns bare names in whatever order the system lists them. The tests expect a single name, so a
// temporary file left behind makes the comparison fail.
std::vector<fs::path> arquivos(const fs::path& pasta) {
    std::vector<fs::path> lista;
    for (const auto& a : fs::directory_iterator(pasta)) lista.push_back(a.path().filename());
    return lista;
}

}  // namespace

// A file the user made readable to others (or private, or read-only) stays so when rewritten;
// a new one is created as any program creates one.
TEST(EscritaAtomica, ReplacingKeepsTheModeAndANewFileTakesTheUmask) {
    struct Caso {
        std::optional<mode_t> existente;
        mode_t modoNovo;
        mode_t mascara;
        mode_t esperado;
    };
    // A new file gets modoNovo less the umask: 0666 with 022 gives 0644, with 077 gives 0600. An
    // existing file ignores both: 0644 stays 0644 even under 077.
    for (const Caso c : {
             Caso{std::nullopt, 0600, 022, 0600},
             Caso{std::nullopt, 0666, 022, 0644},
             Caso{std::nullopt, 0666, 077, 0600},
             Caso{0640, 0600, 022, 0640},
             Caso{0644, 0600, 077, 0644},
             Caso{0400, 0666, 022, 0400},
             Caso{04755, 0600, 022, 0755},  // never a set-id bit on what we wrote
         }) {
        ArvoreTemporaria t;
        const fs::path arquivo = t / "prefs.plist";
        if (c.existente) {
            t.escrever("prefs.plist", "antes");
            // chmod is not subject to the umask, so the starting mode is exactly the one in the
            // table.
            ASSERT_EQ(::chmod(arquivo.c_str(), *c.existente), 0);
        }
        // The umask belongs to the whole process. It is put back right after the call, before an
        // ASSERT can leave the test and pass it on to later ones.
        const mode_t antes = ::umask(c.mascara);
        const auto falha = escreverAtomicamente(arquivo, "depois", {}, c.modoNovo);
        ::umask(antes);
        // to_string writes decimal, so a mode of 0640 reads as 416 in this label.
        const std::string nome = "existing " + (c.existente ? std::to_string(*c.existente) : "none") + ", new " +
                                 std::to_string(c.modoNovo) + ", umask " + std::to_string(c.mascara);
        ASSERT_FALSE(falha) << nome << ": " << falha->onde << " " << falha->numero;
        EXPECT_EQ(lerArquivo(arquivo), "depois") << nome;
        EXPECT_EQ(modo(arquivo), c.esperado) << std::oct << modo(arquivo) << " " << nome;
        EXPECT_EQ(arquivos(t.raiz()), std::vector<fs::path>{"prefs.plist"}) << nome;
    }
}

TEST(EscritaAtomica, AFailureSaysWhereAndLeavesWhatWasThere) {
    ArvoreTemporaria t;
    // The failure names the missing folder, not the file that was to go in it.
    const auto semPasta = escreverAtomicamente(t / "nao-existe/prefs.plist", "x");
    ASSERT_TRUE(semPasta);
    EXPECT_EQ(semPasta->onde, t / "nao-existe");
    EXPECT_EQ(semPasta->numero, ENOENT);

    // A folder where the file should be: the rename fails, the folder and its contents stay.
    t.escrever("prefs.plist/dentro", "do usuário");
    // By the time the rename fails the new content has already been written elsewhere, so the
    // listing below also checks that this temporary file was removed.
    const auto sobrePasta = escreverAtomicamente(t / "prefs.plist", "x");
    ASSERT_TRUE(sobrePasta);
    EXPECT_EQ(sobrePasta->onde, t / "prefs.plist");
    EXPECT_EQ(sobrePasta->numero, EISDIR);
    EXPECT_EQ(lerArquivo(t / "prefs.plist/dentro"), "do usuário");
    EXPECT_EQ(arquivos(t.raiz()), std::vector<fs::path>{"prefs.plist"});
}
