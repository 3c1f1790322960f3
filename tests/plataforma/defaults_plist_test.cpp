// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <plist/plist.h>

#include <sys/stat.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "core/texto_utf8.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "plataforma/linux/preferencias/plist_valor.hpp"
#include "tests/plataforma/preferencias_de_prova.hpp"
#include "tests/plataforma/processo_filho.hpp"

using lumora::Data;
using lumora::Valor;
using plataforma::DefaultsEmPlist;
namespace fs = std::filesystem;

namespace {

// Exercises DefaultsEmPlist, a store of keys and values with one property list file for each
// domain, on real files in a temporary folder. Many tests write through one instance and read
// through a fresh one, so what they compare has been to disk and back. Others first put a damaged,
// linked, oversized or deeply nested file in place, then check what is read, what is kept aside
// and what lives on in memory. Callbacks in the options report failed writes and unread files, and
// one runs just before the rename, where a test can break the write. A helper program stands in
// for the second process where one is needed.
class DefaultsEmPlistTest : public ::testing::Test {
protected:
    // The folder is not created here: a first write has to make it, and tests that need it earlier
    // create it themselves.
    fs::path pasta() const { return fs::path(temporaria_.path().toStdString()) / "config"; }
    fs::path arquivo() const { return pasta() / "com.exemplo.prova.plist"; }
    // Each call gives a new instance on the same file, which knows nothing of what an earlier one
    // held in memory.
    DefaultsEmPlist abrir(DefaultsEmPlist::Opcoes opcoes = {}) const {
        return DefaultsEmPlist(pasta(), "com.exemplo.prova", std::move(opcoes));
    }

    static std::string ler(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    static void escrever(const fs::path& p, const std::string& conteudo) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << conteudo;
    }
    // Sorted because a directory is listed in no fixed order. The plain file name sorts before the
    // same name with a suffix, so index 0 is the store's own file and index 1 the one kept aside.
    std::vector<std::string> nomesNaPasta() const {
        std::vector<std::string> nomes;
        for (const auto& e : fs::directory_iterator(pasta())) nomes.push_back(e.path().filename().string());
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }

    // Runs the program NEMBRA_AJUDANTE names, with a command, the folder and the domain as its
    // arguments, and gives back its exit code.
    static int rodarAjudante(const std::vector<std::string>& argumentos) {
        std::vector<std::string> todos{NEMBRA_AJUDANTE};
        todos.insert(todos.end(), argumentos.begin(), argumentos.end());
        return rodarFilho(todos).codigo;
    }

    QTemporaryDir temporaria_;
};

// Pairs that are easily confused stand side by side: true and 1, false and 0, 3.0 among the
// integers. The first text holds characters that XML must escape, and the empty text, list, bytes
// and dictionary must come back as empty values of their own kind, not as missing keys.
const Valor::Dicionario todosOsTipos{
    {"texto", "Ação <&> \"aspas\" 'x' ]]> \t fim"},
    {"vazio", ""},
    {"lista", Valor::Lista{"a", 1, Valor::Lista{true, Valor::Lista{}}, Valor::Dicionario{{"k", 2.5}}}},
    {"listaVazia", Valor::Lista{}},
    {"bytes", Valor::Bytes{0, 1, 2, 0x7f, 0x80, 0xfe, 0xff}},
    {"bytesVazios", Valor::Bytes{}},
    {"verdadeiro", true},
    {"falso", false},
    {"zero", 0},
    {"um", 1},
    {"negativo", -5},
    {"maximo", std::numeric_limits<std::int64_t>::max()},
    {"minimo", std::numeric_limits<std::int64_t>::min()},
    {"decimo", 0.1},
    {"tres", 3.0},
    {"pequeno", -2.5e-300},
    {"grande", 1.7976931348623157e308},
    {"infinito", std::numeric_limits<double>::infinity()},
    {"data", Data{1700000000}},
    {"dataAntiga", Data{-1000000000}},  // 1938
    {"referencia", Data{978307200}},
    {"dicionario", Valor::Dicionario{{"interno", Valor::Dicionario{{"x", "y"}}}, {"n", 7}}},
    {"dicionarioVazio", Valor::Dicionario{}},
    {"chave com espaço e acento ç", "ok"},
};

}  // namespace

TEST_F(DefaultsEmPlistTest, EveryTypeSurvivesAWriteAndAFreshRead) {
    {
        // This instance is gone before the fresh read, so nothing can depend on values it still
        // holds.
        auto d = abrir();
        for (const auto& [chave, valor] : todosOsTipos) d.gravar(chave, valor);
        EXPECT_EQ(d.falha(), std::nullopt);
    }
    const auto d = abrir();
    for (const auto& [chave, valor] : todosOsTipos) {
        // Valor's equality compares the kind too: a boolean never comes back as an integer.
        EXPECT_EQ(d.objeto(chave), valor) << chave;
    }
    // Compares the domain as a whole as well: no key may be missing and none added.
    EXPECT_EQ(d.dominioPersistente("com.exemplo.prova"), todosOsTipos);

    const std::string xml = ler(arquivo());
    EXPECT_TRUE(xml.starts_with("<?xml")) << xml;
    // The date marker is the value 1700000000 counted in seconds from 1970, written in UTC.
    for (const char* marca : {"<true/>", "<false/>", "<integer>-5</integer>", "<real>", "<data>",
                              "<date>2023-11-14T22:13:20Z</date>", "<array>", "<dict>"}) {
        EXPECT_NE(xml.find(marca), std::string::npos) << marca;
    }
    // Masked to the nine permission bits, the mode must be exactly 0600: the owner alone reads and
    // writes.
    EXPECT_EQ(fs::status(arquivo()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A value is cut as soon as it is set, so the instance that wrote it and one that reads it later
// agree. Dates keep whole seconds (1700000000.75 becomes 1700000000), text ends at the first zero
// byte, and broken UTF-8 is replaced, inside lists too.
TEST_F(DefaultsEmPlistTest, WhatTheFileCannotHoldIsCutTheSameWayInMemoryAndOnDisk) {
    auto d = abrir();
    d.gravar("fracao", Data{1700000000.75});
    // The length is needed because a bare literal would stop at the zero byte: 5 letters, the zero
    // and 6 letters make 12.
    d.gravar("nulo", std::string("antes\0depois", 12));
    d.gravar("quebrado", Valor::Lista{"a\xff"});
    EXPECT_EQ(d.objeto("fracao"), Valor(Data{1700000000}));
    EXPECT_EQ(d.objeto("nulo"), Valor("antes"));
    EXPECT_EQ(d.objeto("quebrado"), Valor(Valor::Lista{"a\xEF\xBF\xBD"}));
    const auto outro = abrir();
    EXPECT_EQ(outro.objeto("fracao"), d.objeto("fracao"));
    EXPECT_EQ(outro.objeto("nulo"), d.objeto("nulo"));
    EXPECT_EQ(outro.objeto("quebrado"), d.objeto("quebrado"));
    EXPECT_TRUE(lumora::utf8Valido(ler(arquivo())));
}

TEST_F(DefaultsEmPlistTest, EachChangeIsOnDiskAtOnce) {
    auto d = abrir();
    // Opening a store creates no file; the first write does.
    EXPECT_FALSE(fs::exists(arquivo()));
    EXPECT_EQ(d.objeto("a"), std::nullopt);
    d.gravar("a", "1");
    EXPECT_EQ(abrir().objeto("a"), Valor("1"));
    d.gravarBooleano("b", true);
    EXPECT_EQ(abrir().objeto("b"), Valor(true));
    // Setting nullopt removes the key, so a fresh instance no longer knows it.
    d.gravar("a", std::nullopt);
    EXPECT_FALSE(abrir().existe("a"));
    EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"), (Valor::Dicionario{{"b", true}}));
    // No temporary file is left behind.
    EXPECT_EQ(nomesNaPasta(), std::vector<std::string>{"com.exemplo.prova.plist"});
}

// Two instances on one file play two programs. b sees a's change without being reopened, and a's
// second write has to build on the file as b left it. Writing out a's own earlier view would drop
// deB.
TEST_F(DefaultsEmPlistTest, AnotherWritersChangesAreReadAndKept) {
    auto a = abrir();
    auto b = abrir();
    a.gravar("deA", 1);
    EXPECT_EQ(b.objeto("deA"), Valor(1));
    b.gravar("deB", 2);
    a.gravar("deA", 3);
    EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"), (Valor::Dicionario{{"deA", 3}, {"deB", 2}}));
    EXPECT_EQ(a.objeto("deB"), Valor(2));
}

TEST_F(DefaultsEmPlistTest, AnUnreadableFileIsKeptAsideBeforeTheFirstWrite) {
    struct Caso {
        const char* nome;
        std::string conteudo;
    };
    const Caso casos[] = {
        {"not a property list", "isto não é um plist\n\x01\x02"},
        {"truncated XML", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>x</string>"},
        {"root is no dictionary",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>"},
        {"empty file", ""},
    };
    // The name kept aside ends in the UTC time to the second, as in 20260101T000000Z.
    const std::regex nomeGuardado(R"(com\.exemplo\.prova\.plist\.corrupt-\d{8}T\d{6}Z)");
    for (const auto& c : casos) {
        fs::remove_all(pasta());
        escrever(arquivo(), c.conteudo);
        auto d = abrir();
        // An unreadable file counts as an empty domain, and reading alone moves nothing.
        EXPECT_EQ(d.dominioPersistente("com.exemplo.prova"), Valor::Dicionario{}) << c.nome;
        EXPECT_FALSE(d.existe("a")) << c.nome;
        EXPECT_EQ(ler(arquivo()), c.conteudo) << c.nome << ": reading must not touch the file";

        // The first write is what moves the old file aside. The new file starts with this key
        // only, while the old content must survive byte for byte.
        d.gravar("novo", true);
        const auto nomes = nomesNaPasta();
        ASSERT_EQ(nomes.size(), 2u) << c.nome;
        EXPECT_EQ(nomes[0], "com.exemplo.prova.plist");
        EXPECT_TRUE(std::regex_match(nomes[1], nomeGuardado)) << nomes[1];
        EXPECT_EQ(ler(pasta() / nomes[1]), c.conteudo) << c.nome;
        EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"), (Valor::Dicionario{{"novo", true}})) << c.nome;

        // Later writes replace our own good file only.
        d.gravar("outro", 1);
        EXPECT_EQ(nomesNaPasta().size(), 2u) << c.nome;
    }
}

// The time in the name goes down to the second, so the second file moved aside can meet the name
// of the first and must not overwrite it. If the clock ticks in between, the names differ and the
// test still holds.
TEST_F(DefaultsEmPlistTest, TwoUnreadableFilesInTheSameSecondAreBothKept) {
    escrever(arquivo(), "primeiro");
    abrir().gravar("a", 1);
    escrever(arquivo(), "segundo");
    abrir().gravar("a", 2);
    std::vector<std::string> guardados;
    for (const auto& nome : nomesNaPasta()) {
        if (nome.find(".corrupt-") != std::string::npos) guardados.push_back(ler(pasta() / nome));
    }
    std::sort(guardados.begin(), guardados.end());
    EXPECT_EQ(guardados, (std::vector<std::string>{"primeiro", "segundo"}));
}

TEST_F(DefaultsEmPlistTest, BinaryPropertyListsAreRead) {
    plist_t raiz = plist_new_dict();
    // The dictionary takes ownership of its items, so freeing the root below frees them as well.
    plist_dict_set_item(raiz, "n", plist_new_uint(42));
    plist_dict_set_item(raiz, "t", plist_new_string("binário"));
    char* bin = nullptr;
    std::uint32_t n = 0;
    // plist_to_bin allocates the buffer, which is released with plist_to_bin_free. The length n is
    // needed because binary data can hold zero bytes.
    plist_to_bin(raiz, &bin, &n);
    escrever(arquivo(), std::string(bin, n));
    plist_to_bin_free(bin);
    plist_free(raiz);

    auto d = abrir();
    EXPECT_EQ(d.objeto("n"), Valor(42));
    EXPECT_EQ(d.objeto("t"), Valor("binário"));
    // The write must keep the keys that came from the binary form.
    d.gravar("m", 1);
    EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"),
              (Valor::Dicionario{{"n", 42}, {"t", "binário"}, {"m", 1}}));
}

TEST_F(DefaultsEmPlistTest, AFailedWriteKeepsTheOldFileAndTheValueInMemory) {
    abrir().gravar("a", "antigo");
    const std::string antes = ler(arquivo());

    std::vector<std::string> falhas;
    // The callbacks hold references to `falhas` and `estragar`, so both are declared before the
    // store that calls them. Flipping the flag later lets the same store succeed.
    bool estragar = true;
    DefaultsEmPlist::Opcoes opcoes;
    opcoes.aoFalhar = [&](const std::string& d) { falhas.push_back(d); };
    // Losing the finished temporary file makes the rename fail at the last step.
    opcoes.antesDeTrocar = [&](const fs::path& temporario) {
        if (estragar) fs::remove(temporario);
    };
    auto d = abrir(opcoes);
    // A failed write is told through aoFalhar and falha(), not by an exception. From here the file
    // holds "antigo" while this instance answers "novo".
    EXPECT_NO_THROW(d.gravar("a", "novo"));
    EXPECT_EQ(ler(arquivo()), antes);
    EXPECT_EQ(abrir().objeto("a"), Valor("antigo"));
    EXPECT_EQ(d.objeto("a"), Valor("novo"));
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_NE(falhas[0].find(arquivo().string()), std::string::npos) << falhas[0];
    EXPECT_TRUE(d.falha().has_value());

    // Another writer meanwhile: its change is read, ours is still there.
    abrir().gravar("c", 3);
    // The file now holds c and the old a. Reading takes c from it and lays the unsaved a on top;
    // otherwise the change that failed to reach the disk would be lost.
    EXPECT_EQ(d.objeto("c"), Valor(3));
    EXPECT_EQ(d.objeto("a"), Valor("novo"));

    // The pending change goes out with the next one.
    estragar = false;
    // This write carries the unsaved a along with b, keeps the other writer's c, and its success
    // clears falha().
    d.gravar("b", 2);
    EXPECT_EQ(d.falha(), std::nullopt);
    EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"), (Valor::Dicionario{{"a", "novo"}, {"b", 2}, {"c", 3}}));
}

TEST_F(DefaultsEmPlistTest, AnUnwritableFolderLosesNothingInMemoryAndThrowsNothing) {
    // A plain file where the folder should be: no write can succeed, even for root.
    escrever(pasta().parent_path() / "ocupado", "x");
    std::vector<std::string> falhas;
    DefaultsEmPlist::Opcoes opcoes;
    opcoes.aoFalhar = [&](const std::string& d) { falhas.push_back(d); };
    DefaultsEmPlist d(pasta().parent_path() / "ocupado", "com.exemplo.prova", opcoes);
    EXPECT_NO_THROW(d.gravar("a", 1));
    EXPECT_NO_THROW(d.gravarBooleano("b", false));
    EXPECT_EQ(d.objeto("a"), Valor(1));
    EXPECT_EQ(d.objeto("b"), Valor(false));
    // One report for each failed write: b is tried again although a has just failed.
    EXPECT_EQ(falhas.size(), 2u);
    EXPECT_EQ(ler(pasta().parent_path() / "ocupado"), "x");

    // Once the folder can be made, both pending changes reach the disk.
    fs::remove(pasta().parent_path() / "ocupado");
    d.gravar("c", "fim");
    EXPECT_EQ(DefaultsEmPlist(pasta().parent_path() / "ocupado", "com.exemplo.prova").dominioPersistente("com.exemplo.prova"),
              (Valor::Dicionario{{"a", 1}, {"b", false}, {"c", "fim"}}));
}

TEST_F(DefaultsEmPlistTest, AProcessThatDiesBeforeTheRenameLeavesTheOldFile) {
    abrir().gravar("chave", "antigo");
    const std::string antes = ler(arquivo());
    // The helper does this in a process of its own, since dying halfway through a write here would
    // end the test run.
    EXPECT_EQ(rodarAjudante({"interromper", pasta().string(), "com.exemplo.prova", "chave", "novo"}), 7);
    EXPECT_EQ(ler(arquivo()), antes);
    EXPECT_EQ(abrir().objeto("chave"), Valor("antigo"));

    // Its finished temporary file is all that is left of it, and it changes nothing.
    auto d = abrir();
    d.gravar("outra", 1);
    EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"), (Valor::Dicionario{{"chave", "antigo"}, {"outra", 1}}));
}

TEST_F(DefaultsEmPlistTest, PreferencesWrittenByOneProcessReadTheSameInAnother) {
    // Both directions are covered: the helper writes and this process reads, then this process
    // writes and the helper checks.
    ASSERT_EQ(rodarAjudante({"gravar", pasta().string(), "com.exemplo.prova"}), 0);
    const auto d = abrir();
    EXPECT_EQ(lumora::Preferencias::load(d), preferenciasDeProva());
    // The types on disk are the ones the keys are written with.
    EXPECT_NE(d.objeto("modo")->como<std::string>(), nullptr);
    EXPECT_NE(d.objeto("gatilhos")->como<Valor::Lista>(), nullptr);
    EXPECT_NE(d.objeto("apps")->como<Valor::Bytes>(), nullptr);
    EXPECT_NE(d.objeto("mostrarTempo")->como<bool>(), nullptr);
    EXPECT_NE(d.objeto("avisar")->como<bool>(), nullptr);

    fs::remove_all(pasta());
    auto outro = abrir();
    preferenciasDeProva().save(outro);
    EXPECT_EQ(rodarAjudante({"conferir", pasta().string(), "com.exemplo.prova"}), 0);
    // Tests the check itself: with the default preferences on file the helper has to answer 1, or
    // the 0 above would prove nothing.
    lumora::Preferencias().save(outro);
    EXPECT_EQ(rodarAjudante({"conferir", pasta().string(), "com.exemplo.prova"}), 1);
}

TEST_F(DefaultsEmPlistTest, OtherDomainsAreReadByName) {
    abrir().gravar("AppleLanguages", Valor::Lista{"en"});
    DefaultsEmPlist outro(pasta(), "com.exemplo.outro");
    EXPECT_EQ(outro.dominioPersistente("com.exemplo.prova"), (Valor::Dicionario{{"AppleLanguages", Valor::Lista{"en"}}}));
    EXPECT_EQ(outro.dominioPersistente("com.exemplo.nenhum"), Valor::Dicionario{});
    // An unreadable file of another domain reads as empty and stays where it is; moving it aside
    // belongs to a write in its own domain.
    escrever(pasta() / "lixo.plist", "lixo");
    EXPECT_EQ(outro.dominioPersistente("lixo"), Valor::Dicionario{});
    // A domain name becomes part of a path. "../fora" leads to this perfectly readable list one
    // folder up, so the empty answer below can only come from refusing the name. Constructing a
    // store with such a name throws instead.
    escrever(pasta().parent_path() / "fora.plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key><true/></dict></plist>");
    for (const char* nome : {"../fora", "", ".", "..", "a/b"}) {
        EXPECT_EQ(outro.dominioPersistente(nome), Valor::Dicionario{}) << nome;
        EXPECT_THROW(DefaultsEmPlist(pasta(), nome), std::invalid_argument) << nome;
    }
    // Reading another domain writes nothing.
    EXPECT_FALSE(fs::exists(pasta() / "com.exemplo.outro.plist"));
    EXPECT_TRUE(fs::exists(pasta() / "lixo.plist"));
}

namespace {

// `corpo` goes in without escaping, so callers can plant broken bytes and any depth of nesting.
std::string xmlComRaiz(const std::string& corpo) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + corpo + "</dict></plist>";
}

std::string listasAninhadas(std::size_t niveis) {
    std::string t;
    // Each level takes 7 characters to open and 8 to close, hence 15.
    t.reserve(niveis * 15);
    for (std::size_t i = 0; i < niveis; ++i) t += "<array>";
    for (std::size_t i = 0; i < niveis; ++i) t += "</array>";
    return t;
}

// A binary property list built by hand: objects 1…n are arrays, each holding the next `largura`
// times (the last one empty), under the key "fundo" of a root that also holds "modo".
std::string binarioAninhado(std::size_t n, std::size_t largura = 1) {
    // Objects: 0 root dict, 1 key "fundo", 2 key "modo", 3 value "x", 4… arrays.
    const std::size_t total = 4 + n;
    // Eight bytes of header come first. The position of each object is noted as it is written, for
    // the table that follows the objects.
    std::string corpo = "bplist00";
    std::vector<std::uint64_t> offsets;
    // Writes a reference in four bytes, the highest first, to match the size set in the trailer: 4
    // becomes 00 00 00 04.
    auto ref = [&](std::uint64_t r) {
        for (int b = 3; b >= 0; --b) corpo += static_cast<char>((r >> (8 * b)) & 0xFF);
    };
    offsets.push_back(corpo.size());
    // A dictionary of two entries. The references to both keys come first, then those to both
    // values, so key 1 goes with object 4 and key 2 with object 3.
    corpo += static_cast<char>(0xD2);
    ref(1), ref(2), ref(4), ref(3);
    offsets.push_back(corpo.size());
    // The high digit 5 marks ASCII text and the low digit is its length: 5 for "fundo", then 4 for
    // "modo" and 1 for "x".
    corpo += static_cast<char>(0x55), corpo += "fundo";
    offsets.push_back(corpo.size());
    corpo += static_cast<char>(0x54), corpo += "modo";
    offsets.push_back(corpo.size());
    corpo += static_cast<char>(0x51), corpo += "x";
    for (std::size_t i = 0; i < n; ++i) {
        offsets.push_back(corpo.size());
        const bool ultimo = i + 1 == n;
        // The low four bits hold the number of elements, so a width of 2 gives 0xA2. The value 15
        // there means that a longer count follows, so `largura` must stay below 15.
        corpo += static_cast<char>(ultimo ? 0xA0 : 0xA0 | largura);
        if (!ultimo) {
            // Array i is object 4 + i and refers to the object right after it: with i at 0, object
            // 4 holds object 5, `largura` times.
            for (std::size_t k = 0; k < largura; ++k) ref(4 + i + 1);
        }
    }
    const std::uint64_t tabela = corpo.size();
    for (const auto o : offsets) {
        for (int b = 3; b >= 0; --b) corpo += static_cast<char>((o >> (8 * b)) & 0xFF);
    }
    // The 32 bytes end in three numbers of eight bytes, highest byte first: the object count at 8,
    // the root's index at 16 and the start of the offset table at 24. The index stays zero because
    // the root was written first.
    std::string trailer(32, '\0');
    trailer[6] = 4;  // offset size
    trailer[7] = 4;  // reference size
    for (int b = 0; b < 8; ++b) {
        trailer[8 + 7 - b] = static_cast<char>((total >> (8 * b)) & 0xFF);
        trailer[24 + 7 - b] = static_cast<char>((tabela >> (8 * b)) & 0xFF);
    }
    return corpo + trailer;
}

}  // namespace

TEST_F(DefaultsEmPlistTest, NoRegularFileUnderTheNameIsNeitherReadNorReplaced) {
    struct Caso {
        const char* nome;
        std::function<void(const fs::path& arquivo, const fs::path& fora)> preparar;
    };
    // The kind of file has to be known before its content is read: opening a FIFO for reading can
    // wait for a writer without end, and /dev/zero never runs out.
    const Caso casos[] = {
        {"a folder", [](const fs::path& a, const fs::path&) { fs::create_directories(a / "dentro"); }},
        {"a link to a folder",
         [](const fs::path& a, const fs::path& fora) {
             fs::create_directories(fora);
             fs::create_symlink(fora, a);
         }},
        {"a FIFO", [](const fs::path& a, const fs::path&) { ASSERT_EQ(::mkfifo(a.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& a, const fs::path&) { fs::create_symlink("/dev/zero", a); }},
    };
    for (const auto& c : casos) {
        fs::remove_all(pasta());
        fs::remove_all(pasta().parent_path() / "fora");
        fs::create_directories(pasta());
        c.preparar(arquivo(), pasta().parent_path() / "fora");
        // symlink_status looks at the link itself and not at its target, so a link replaced by a
        // plain file would be noticed below.
        const auto antes = fs::symlink_status(arquivo()).type();
        std::vector<std::string> ditos;
        DefaultsEmPlist::Opcoes opcoes;
        opcoes.aoNaoLer = [&](const std::string& d) { ditos.push_back(d); };
        auto d = abrir(std::move(opcoes));
        EXPECT_EQ(d.objeto("modo"), std::nullopt) << c.nome;
        d.gravar("modo", "macLigado");
        d.gravar("avisar", false);
        // The values live in memory, and nothing was written through the odd file.
        EXPECT_EQ(d.objeto("modo"), Valor("macLigado")) << c.nome;
        EXPECT_EQ(d.objeto("avisar"), Valor(false)) << c.nome;
        EXPECT_NE(d.falha(), std::nullopt) << c.nome;
        EXPECT_EQ(fs::symlink_status(arquivo()).type(), antes) << c.nome;
        // The odd file is still the only name in the folder: nothing was moved aside and no
        // temporary file stayed behind.
        EXPECT_EQ(nomesNaPasta(), std::vector<std::string>{"com.exemplo.prova.plist"}) << c.nome;
        // Several reads and writes met the odd file, but it is reported once.
        EXPECT_EQ(ditos.size(), 1u) << c.nome;
        if (antes == fs::file_type::directory) {
            // The folder must still hold its single entry, `dentro`.
            EXPECT_EQ(std::distance(fs::directory_iterator(arquivo()), fs::directory_iterator()), 1) << c.nome;
        }
        // Only the link to a folder creates `fora`, and no file may have been written into it
        // through the link.
        if (fs::is_directory(pasta().parent_path() / "fora")) {
            EXPECT_TRUE(fs::is_empty(pasta().parent_path() / "fora")) << c.nome;
        }

        // Once a real file takes its place, it is read and written as usual.
        fs::remove_all(arquivo());
        // The name is free now, so this write creates the file and takes along `modo` and
        // `avisar`, which had been waiting in memory.
        d.gravar("mostrarTempo", true);
        EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"),
                  (Valor::Dicionario{{"modo", "macLigado"}, {"avisar", false}, {"mostrarTempo", true}}))
            << c.nome;
    }
}

TEST_F(DefaultsEmPlistTest, AFileLargerThanAnyRealOneIsUnreadableAndKeptAside) {
    // Well-formed XML with more than 5 MiB of text, so its size is the only ground for refusing
    // it.
    std::string grande = xmlComRaiz("<key>a</key><string>" + std::string(5 * 1024 * 1024, 'x') + "</string>");
    escrever(arquivo(), grande);
    auto d = abrir();
    EXPECT_FALSE(d.existe("a"));
    d.gravar("b", 1);
    const auto nomes = nomesNaPasta();
    ASSERT_EQ(nomes.size(), 2u);
    EXPECT_EQ(fs::file_size(pasta() / nomes[1]), grande.size());
    EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"), (Valor::Dicionario{{"b", 1}}));
}

// Another program's key, however deep it nests, outlives our writes: read and written back as it
// was, or, past what the reader takes, kept with the whole file as it was, aside, while the other
// keys read as usual.
TEST_F(DefaultsEmPlistTest, AValueNestedDeepIsWrittenBackOrTheFileKeptAsItWas) {
    // Taken from the reader, so the cases at the limit and one past it follow when it changes. The
    // fixed depths up to 300 must stay within it and 250,000 beyond it.
    const int limite = plataforma::plist::profundidadeMaxima;
    const auto aninhadas = [](int niveis) {
        // The empty list is itself the first level, so the loop adds niveis - 1 around it: 3 gives
        // a list in a list in a list, the same as listasAninhadas(3).
        Valor v = Valor::Lista{};
        for (int i = 1; i < niveis; ++i) v = Valor::Lista{std::move(v)};
        return v;
    };
    const auto dicionarios = [](int niveis) {
        std::string t;
        for (int i = 0; i < niveis; ++i) t += "<dict><key>k</key>";
        t += "<true/>";
        for (int i = 0; i < niveis; ++i) t += "</dict>";
        return t;
    };
    const auto dicionariosLidos = [](int niveis) {
        // The value `true` is no level of its own, so here the loop runs the full `niveis` times:
        // 2 gives {k: {k: true}}.
        Valor v = true;
        for (int i = 0; i < niveis; ++i) v = Valor::Dicionario{{"k", std::move(v)}};
        return v;
    };
    struct Caso {
        const char* nome;
        std::string conteudo;
        std::optional<Valor> fundo;  // none: past what the reader takes
    };
    const Caso casos[] = {
        {"XML 100 deep", xmlComRaiz("<key>fundo</key>" + listasAninhadas(100) + "<key>modo</key><string>x</string>"),
         aninhadas(100)},
        {"XML 256 deep", xmlComRaiz("<key>fundo</key>" + listasAninhadas(256) + "<key>modo</key><string>x</string>"),
         aninhadas(256)},
        {"XML dictionaries 300 deep", xmlComRaiz("<key>fundo</key>" + dicionarios(300) + "<key>modo</key><string>x</string>"),
         dicionariosLidos(300)},
        {"XML at the limit", xmlComRaiz("<key>fundo</key>" + listasAninhadas(limite) + "<key>modo</key><string>x</string>"),
         aninhadas(limite)},
        {"binary 300 deep", binarioAninhado(300), aninhadas(300)},
        {"XML one past the limit",
         xmlComRaiz("<key>fundo</key>" + listasAninhadas(limite + 1) + "<key>modo</key><string>x</string>"), std::nullopt},
        {"XML dictionaries past the limit",
         xmlComRaiz("<key>fundo</key>" + dicionarios(limite + 1) + "<key>modo</key><string>x</string>"), std::nullopt},
        {"XML 250,000 deep",
         xmlComRaiz("<key>fundo</key>" + listasAninhadas(250000) + "<key>modo</key><string>x</string>"), std::nullopt},
    };
    for (const auto& c : casos) {
        fs::remove_all(pasta());
        escrever(arquivo(), c.conteudo);
        std::vector<std::string> ditos;
        DefaultsEmPlist::Opcoes opcoes;
        opcoes.aoNaoLer = [&](const std::string& d) { ditos.push_back(d); };
        auto d = abrir(std::move(opcoes));
        // Holds for all cases: a value nested too deep costs that value, not the keys beside it.
        EXPECT_EQ(d.objeto("modo"), Valor("x")) << c.nome;
        EXPECT_EQ(d.objeto("fundo"), c.fundo) << c.nome;
        d.gravar("avisar", true);
        // Saves a whole set of default preferences. That overwrites `modo` with "telaAcesa" but
        // must leave `fundo`, which is none of its keys, alone.
        lumora::Preferencias().save(d);
        auto depois = abrir();
        EXPECT_EQ(depois.objeto("avisar"), Valor(true)) << c.nome;
        if (c.fundo) {
            EXPECT_EQ(depois.objeto("fundo"), c.fundo) << c.nome;
            EXPECT_EQ(depois.objeto("modo"), Valor("telaAcesa")) << c.nome;
            EXPECT_EQ(nomesNaPasta(), std::vector<std::string>{"com.exemplo.prova.plist"}) << c.nome;
            EXPECT_TRUE(ditos.empty()) << c.nome;
        } else {
            // The file as it was, beside the new one, and said once.
            const auto nomes = nomesNaPasta();
            ASSERT_EQ(nomes.size(), 2u) << c.nome;
            EXPECT_TRUE(nomes[1].starts_with("com.exemplo.prova.plist.corrupt-")) << c.nome;
            EXPECT_EQ(ler(pasta() / nomes[1]), c.conteudo) << c.nome;
            EXPECT_EQ(ditos.size(), 1u) << c.nome;
            // Saved again, it stays aside untouched.
            d.gravar("avisar", false);
            EXPECT_EQ(nomesNaPasta(), nomes) << c.nome;
        }
    }
}

TEST_F(DefaultsEmPlistTest, BinaryListsTooDeepOrTooLargeOnceExpandedAreUnreadable) {
    struct Caso {
        const char* nome;
        std::string conteudo;
    };
    const Caso casos[] = {
        {"200,000 deep", binarioAninhado(200000)},
        // 2^40 nodes once every reference is followed.
        {"shared twice at every level", binarioAninhado(40, 2)},
        {"a cycle", [] {
             // Three arrays make objects 4, 5 and 6, seven objects in all with the root, its two
             // keys and "x".
             std::string b = binarioAninhado(3);
             // The last array (object 6) now holds object 4 again.
             const std::size_t tabela = b.size() - 32 - 7 * 4;
             // Reads the position of object i back from the table, highest byte first. The cast to
             // unsigned keeps a byte above 0x7F from being extended with its sign.
             const auto em = [&](std::size_t i) {
                 std::size_t o = 0;
                 for (int k = 0; k < 4; ++k) o = (o << 8) | static_cast<unsigned char>(b[tabela + i * 4 + k]);
                 return o;
             };
             // Keeps all that stands before object 6, the last one, and writes that anew as an
             // array of one. It takes five bytes instead of one, so the table starts four bytes
             // later and the trailer has to be told.
             std::string novo = b.substr(0, em(6));
             novo += static_cast<char>(0xA1);
             novo += std::string("\0\0\0\x04", 4);
             const std::size_t novaTabela = novo.size();
             // The offsets are copied unchanged, since object 6 still begins where it did and only
             // its content grew.
             for (int i = 0; i < 7; ++i) {
                 const std::size_t o = em(i);
                 for (int k = 3; k >= 0; --k) novo += static_cast<char>((o >> (8 * k)) & 0xFF);
             }
             std::string trailer = b.substr(b.size() - 32);
             for (int k = 0; k < 8; ++k) trailer[24 + 7 - k] = static_cast<char>((novaTabela >> (8 * k)) & 0xFF);
             return novo + trailer;
         }()},
        {"references past the table", [] {
             std::string b = binarioAninhado(3);
             // The header fills bytes 0 to 7 and the root's marker is byte 8, so byte 9 is the
             // highest of the first reference: 1 turns into 0x7F000001, far beyond the 7 objects
             // there are.
             b[9] = 0x7F;  // the root's first key
             return b;
         }()},
    };
    for (const auto& c : casos) {
        // Asked of the parser directly, then through the store. Unlike the XML nested past the
        // limit, these files count as unreadable as a whole, so not even `modo` is found.
        EXPECT_EQ(plataforma::plist::lerDicionario(c.conteudo), std::nullopt) << c.nome;
        fs::remove_all(pasta());
        escrever(arquivo(), c.conteudo);
        auto d = abrir();
        EXPECT_FALSE(d.existe("modo")) << c.nome;
        d.gravar("avisar", true);
        EXPECT_EQ(nomesNaPasta().size(), 2u) << c.nome << ": kept aside";
    }
    // The same shapes within the limits are read.
    EXPECT_NE(plataforma::plist::lerDicionario(binarioAninhado(16, 2)), std::nullopt);
    EXPECT_NE(plataforma::plist::lerDicionario(binarioAninhado(3)), std::nullopt);
}

TEST_F(DefaultsEmPlistTest, TextsThatAreNoValidUtf8AreRepairedBeforeTheyAreWrittenBack) {
    escrever(arquivo(), xmlComRaiz("<key>nome\xff</key><string>a\xc3(b</string><key>lista</key><array><string>\xed\xa0\x80"
                                   "</string></array>"));
    auto d = abrir();
    // \xc3 needs a continuation byte and "(" is none, so only \xc3 is replaced and "(" stays. The
    // three bytes in the list encode a surrogate, which UTF-8 forbids, and each is replaced on its
    // own. The broken key is found under its repaired name.
    EXPECT_EQ(d.objeto("nome\xEF\xBF\xBD"), Valor("a\xEF\xBF\xBD(b"));
    EXPECT_EQ(d.objeto("lista"), Valor(Valor::Lista{"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}));
    d.gravar("avisar", true);
    const std::string xml = ler(arquivo());
    EXPECT_TRUE(lumora::utf8Valido(xml));
    EXPECT_EQ(abrir().objeto("nome\xEF\xBF\xBD"), Valor("a\xEF\xBF\xBD(b"));
}

TEST_F(DefaultsEmPlistTest, ALinkedFileStaysALinkAndIsWrittenThrough) {
    const fs::path dotfiles = pasta().parent_path() / "dotfiles";
    struct Caso {
        const char* nome;
        fs::path alvo;        // what the link says
        fs::path verdadeiro;  // the file it names
    };
    // A relative target counts from the folder of the link, so ../dotfiles leads from config to
    // its neighbour. In the last case two links have to be followed, from the domain's file to
    // elo.plist and from there to nembra.plist.
    const Caso casos[] = {
        {"absolute", dotfiles / "nembra.plist", dotfiles / "nembra.plist"},
        {"relative", "../dotfiles/nembra.plist", dotfiles / "nembra.plist"},
        {"dangling", dotfiles / "ainda-nao.plist", dotfiles / "ainda-nao.plist"},
        {"through a second link", dotfiles / "elo.plist", dotfiles / "nembra.plist"},
    };
    for (const auto& c : casos) {
        fs::remove_all(pasta());
        fs::remove_all(dotfiles);
        fs::create_directories(pasta());
        fs::create_directories(dotfiles);
        // The dangling case gets no target file, so the first write has to create it where the
        // link points. The others start with a key that must survive.
        if (c.verdadeiro.filename() == "nembra.plist") {
            escrever(dotfiles / "nembra.plist", xmlComRaiz("<key>antes</key><true/>"));
        }
        fs::create_symlink("nembra.plist", dotfiles / "elo.plist");
        fs::create_symlink(c.alvo, arquivo());

        std::vector<fs::path> temporarios;
        DefaultsEmPlist::Opcoes opcoes;
        opcoes.antesDeTrocar = [&](const fs::path& t) { temporarios.push_back(t); };
        auto d = abrir(std::move(opcoes));
        d.gravar("novo", 1);
        d.gravar("outro", 2);
        EXPECT_EQ(d.falha(), std::nullopt) << c.nome;
        EXPECT_TRUE(fs::is_symlink(arquivo())) << c.nome;
        // This is the text of the link, so a relative target has to stay relative.
        EXPECT_EQ(fs::read_symlink(arquivo()), c.alvo) << c.nome;
        EXPECT_TRUE(fs::is_symlink(dotfiles / "elo.plist")) << c.nome;
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(c.verdadeiro))) << c.nome;
        // Two writes make two temporary files, both beside the real file and not beside the link,
        // because a rename cannot cross file systems and the two folders may lie on different
        // ones.
        EXPECT_EQ(temporarios.size(), 2u) << c.nome;
        for (const auto& t : temporarios) EXPECT_TRUE(fs::equivalent(t.parent_path(), dotfiles)) << c.nome;
        Valor::Dicionario esperado{{"novo", 1}, {"outro", 2}};
        if (c.verdadeiro.filename() == "nembra.plist") esperado.insert_or_assign("antes", true);
        EXPECT_EQ(plataforma::plist::lerArquivo(c.verdadeiro).valores, esperado) << c.nome;
        EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"), esperado) << c.nome;
    }

    // An unreadable file behind the link is kept aside beside itself, and the link stays.
    fs::remove_all(pasta());
    fs::remove_all(dotfiles);
    fs::create_directories(pasta());
    escrever(dotfiles / "nembra.plist", "lixo");
    fs::create_symlink(dotfiles / "nembra.plist", arquivo());
    abrir().gravar("novo", 1);
    EXPECT_TRUE(fs::is_symlink(arquivo()));
    EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"), (Valor::Dicionario{{"novo", 1}}));
    std::vector<std::string> aoLado;
    for (const auto& e : fs::directory_iterator(dotfiles)) aoLado.push_back(e.path().filename().string());
    std::sort(aoLado.begin(), aoLado.end());
    ASSERT_EQ(aoLado.size(), 2u);
    EXPECT_EQ(aoLado[0], "nembra.plist");
    EXPECT_TRUE(aoLado[1].starts_with("nembra.plist.corrupt-")) << aoLado[1];
    EXPECT_EQ(ler(dotfiles / aoLado[1]), "lixo");
}

TEST_F(DefaultsEmPlistTest, OpeningRemovesOnlyOurOwnStaleTemporaryFiles) {
    fs::create_directories(pasta());
    // An hour back is taken to be before this process started, which is what makes a temporary
    // file stale.
    const auto velho = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::vector<std::string> nossosVelhos{"com.exemplo.prova.plist.tmp-AbC123", "com.exemplo.prova.plist.tmp-000000"};
    const std::vector<std::string> ficam{
        "com.exemplo.prova.plist.tmp-Ab",        // not mkstemp's six letters
        "com.exemplo.prova.plist.tmp-AbC1234",
        "com.exemplo.prova.plist.tmp-Ab.12x",
        "com.exemplo.outro.plist.tmp-AbC123",   // another domain's
        "com.exemplo.prova.plist.corrupt-20260101T000000Z",
        "com.exemplo.prova.plist",
    };
    for (const auto& n : nossosVelhos) escrever(pasta() / n, "meio escrito");
    for (const auto& n : ficam) escrever(pasta() / n, "alheio");
    // The suffix "pasta1" has the right six characters, so the name alone would match; it stays
    // because it is a folder.
    fs::create_directory(pasta() / "com.exemplo.prova.plist.tmp-pasta1");
    // Ages everything written so far, the files that must stay included, so that they are spared
    // for their name or kind and not for their age.
    for (const auto& e : fs::directory_iterator(pasta())) fs::last_write_time(e.path(), velho);
    // One written since this process started may be another copy's write going on right now.
    escrever(pasta() / "com.exemplo.prova.plist.tmp-novo12", "agora");

    // Opening is enough to clear the stale files: nothing is read or written through this
    // instance, which is dropped at once.
    abrir();
    std::vector<std::string> esperado = ficam;
    esperado.push_back("com.exemplo.prova.plist.tmp-novo12");
    esperado.push_back("com.exemplo.prova.plist.tmp-pasta1");
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(nomesNaPasta(), esperado);
}
