// SPDX-License-Identifier: GPL-3.0-or-later
// Nembra's licence, the same in every place that states it, and the SPDX line each source file
// starts with (scripts/spdx puts it there).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/plataforma/processo_filho.hpp"
#include "tests/support/ler_arquivo.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path fonte = NEMBRA_FONTE;

void escrever(const fs::path& p, const std::string& texto) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << texto;
}

// scripts/spdx run in `pasta`.
SaidaDoFilho spdx(const fs::path& pasta, const std::string& opcao = "") {
    // The shell is there for the cd and to fold stderr into the text that is read. exec makes the
    // exit code the script's own. The paths sit in single quotes, so they must not contain one;
    // opcao is left unquoted so that an empty option disappears instead of arriving as an empty
    // argument.
    return rodarFilho({"/bin/sh", "-c", "cd '" + pasta.string() + "' && exec '" + (fonte / "scripts/spdx").string() +
                                            "' " + opcao + " 2>&1"});
}

}  // namespace

TEST(Licenca, EveryPlaceSaysGpl3OrLater) {
    // Compared whole with the copy that Debian systems install, so the test needs such a system.
    EXPECT_EQ(lerArquivo(fonte / "COPYING"), lerArquivo("/usr/share/common-licenses/GPL-3"));
    const std::string copyright = lerArquivo(fonte / "debian/copyright");
    // The three fields are searched as one run of text, so they must stay adjacent and in this
    // order.
    EXPECT_NE(copyright.find("Files: *\nCopyright: 2026 Sorvane\nLicense: GPL-3+\n"), std::string::npos) << copyright;
    EXPECT_NE(copyright.find("\nLicense: GPL-3+\n This program is free software"), std::string::npos);
    const std::string metainfo = lerArquivo(fonte / "resources/linux/com.sorvane.nembra.metainfo.xml.in");
    EXPECT_NE(metainfo.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
    // The updater keeps its own licence, the one its text in the bundle gives.
    EXPECT_NE(copyright.find("resources/licencas/Atalaia.txt\nCopyright: 2026 Sorvane\nLicense: Expat\n"),
              std::string::npos);
    EXPECT_TRUE(lerArquivo(fonte / "resources/licencas/Atalaia.txt").find("MIT License") != std::string::npos);
}

// Every source file of the tree starts with its licence's SPDX line; a file added without one
// fails here until scripts/spdx runs.
TEST(Licenca, EverySourceFileCarriesItsSpdxLine) {
    if (!fs::exists(fonte / ".git")) GTEST_SKIP() << fonte << " is no git work tree";
    const auto s = spdx(fonte, "--check");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    // A passing check prints nothing, so even a stray warning fails here.
    EXPECT_EQ(s.texto, "");
}

TEST(Licenca, TheScriptPutsTheLineWhereEachKindOfFileTakesIt) {
    QTemporaryDir raiz;
    const fs::path pasta = raiz.path().toStdString();
    // Nothing is added to the index after this, so the script has to find untracked files too.
    ASSERT_EQ(rodarFilho({"/usr/bin/git", "init", "-q", pasta.string()}).codigo, 0);
    escrever(pasta / "debian/copyright",
             "Files: *\nLicense: GPL-3+\n\nFiles: atalaia.cpp\n       sub/atalaia.hpp\nCopyright: x\nLicense: Expat\n"
             "Comment: a.cpp is not listed here\n");
    struct Caso {
        const char* arquivo;
        std::string antes;
        std::string depois;
        std::string naVerificacao;  // what --check says of it beforehand
    };
    const std::string gpl = "SPDX-License-Identifier: GPL-3.0-or-later\n";
    const std::string mit = "SPDX-License-Identifier: MIT\n";
    const Caso casos[] = {
        {"a.cpp", "int x;\n", "// " + gpl + "int x;\n", "a.cpp: no SPDX line"},
        {"sub/b.hpp", "#pragma once\n", "// " + gpl + "#pragma once\n", "sub/b.hpp: no SPDX line"},
        {"atalaia.cpp", "int y;\n", "// " + mit + "int y;\n", "atalaia.cpp: no SPDX line"},
        {"sub/atalaia.hpp", "#pragma once\n", "// " + mit + "#pragma once\n", "sub/atalaia.hpp: no SPDX line"},
        {"CMakeLists.txt", "project(x)\n", "# " + gpl + "project(x)\n", "CMakeLists.txt: no SPDX line"},
        {"cmake/c.cmake", "set(a b)\n", "# " + gpl + "set(a b)\n", "cmake/c.cmake: no SPDX line"},
        {"scripts/run", "#!/bin/sh\necho oi\n", "#!/bin/sh\n# " + gpl + "echo oi\n", "scripts/run: no SPDX line"},
        {"scripts/uma", "#!/bin/sh", "#!/bin/sh\n# " + gpl, "scripts/uma: no SPDX line"},
        {"t.py", "print(1)\n", "# " + gpl + "print(1)\n", "t.py: no SPDX line"},
        {"ja.cpp", "// " + gpl + "int z;\n", "// " + gpl + "int z;\n", ""},
        {"outra.cpp", "// " + mit + "int w;\n", "// " + mit + "int w;\n",
         "outra.cpp: says \"MIT\"; its licence is GPL-3.0-or-later"},
        {"notas.txt", "texto\n", "texto\n", ""},
        {"dados.json", "{}\n", "{}\n", ""},
    };
    for (const auto& c : casos) escrever(pasta / c.arquivo, c.antes);
    ::chmod((pasta / "scripts/run").c_str(), 0755);

    const auto antes = spdx(pasta, "--check");
    EXPECT_EQ(antes.codigo, 1);
    for (const auto& c : casos) {
        // The name must stand at the start of a line: a bare search for "a.cpp:" would also match
        // inside "atalaia.cpp:" and "outra.cpp:".
        const bool dito = antes.texto.find(std::string("\n") + c.arquivo + ":") != std::string::npos ||
                          antes.texto.starts_with(std::string(c.arquivo) + ":");
        EXPECT_EQ(dito, !c.naVerificacao.empty()) << c.arquivo << "\n" << antes.texto;
        if (!c.naVerificacao.empty()) {
            EXPECT_NE(antes.texto.find(c.naVerificacao + "\n"), std::string::npos) << c.arquivo;
        }
    }

    // Succeeds although outra.cpp still names another licence; only --check turns that into a
    // failure.
    ASSERT_EQ(spdx(pasta).codigo, 0);
    for (const auto& c : casos) EXPECT_EQ(lerArquivo(pasta / c.arquivo), c.depois) << c.arquivo;
    // Adding the line must not cost a script its execute permission, set above.
    EXPECT_NE(fs::status(pasta / "scripts/run").permissions() & fs::perms::owner_exec, fs::perms::none);
    // Run again, it changes nothing; only the file that names another licence is still said.
    ASSERT_EQ(spdx(pasta).codigo, 0);
    for (const auto& c : casos) EXPECT_EQ(lerArquivo(pasta / c.arquivo), c.depois) << c.arquivo;
    const auto depois = spdx(pasta, "--check");
    EXPECT_EQ(depois.codigo, 1);
    EXPECT_EQ(depois.texto, "outra.cpp: says \"MIT\"; its licence is GPL-3.0-or-later\n"
                            "spdx: run scripts/spdx to add the missing lines\n");
}
