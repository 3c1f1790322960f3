#include <gtest/gtest.h>

#include <plist/plist.h>

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "plataforma/linux/defaults_plist.hpp"
#include "plataforma/linux/plist_valor.hpp"
#include "tests/plataforma/preferencias_de_prova.hpp"
#include "tests/plataforma/processo_filho.hpp"

using lumora::Data;
using lumora::Valor;
using plataforma::DefaultsEmPlist;
namespace fs = std::filesystem;

namespace {

class DefaultsEmPlistTest : public ::testing::Test {
protected:
    fs::path pasta() const { return fs::path(temporaria_.path().toStdString()) / "config"; }
    fs::path arquivo() const { return pasta() / "com.exemplo.prova.plist"; }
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
    std::vector<std::string> nomesNaPasta() const {
        std::vector<std::string> nomes;
        for (const auto& e : fs::directory_iterator(pasta())) nomes.push_back(e.path().filename().string());
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }

    static int rodarAjudante(const std::vector<std::string>& argumentos) {
        std::vector<std::string> todos{NEMBRA_AJUDANTE};
        todos.insert(todos.end(), argumentos.begin(), argumentos.end());
        return rodarFilho(todos).codigo;
    }

    QTemporaryDir temporaria_;
};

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
        auto d = abrir();
        for (const auto& [chave, valor] : todosOsTipos) d.gravar(chave, valor);
        EXPECT_EQ(d.falha(), std::nullopt);
    }
    const auto d = abrir();
    for (const auto& [chave, valor] : todosOsTipos) {
        // Valor's equality compares the kind too: a boolean never comes back as an integer.
        EXPECT_EQ(d.objeto(chave), valor) << chave;
    }
    EXPECT_EQ(d.dominioPersistente("com.exemplo.prova"), todosOsTipos);

    const std::string xml = ler(arquivo());
    EXPECT_TRUE(xml.starts_with("<?xml")) << xml;
    for (const char* marca : {"<true/>", "<false/>", "<integer>-5</integer>", "<real>", "<data>",
                              "<date>2023-11-14T22:13:20Z</date>", "<array>", "<dict>"}) {
        EXPECT_NE(xml.find(marca), std::string::npos) << marca;
    }
    EXPECT_EQ(fs::status(arquivo()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DefaultsEmPlistTest, WhatTheFileCannotHoldIsCutTheSameWayInMemoryAndOnDisk) {
    auto d = abrir();
    d.gravar("fracao", Data{1700000000.75});
    d.gravar("nulo", std::string("antes\0depois", 12));
    EXPECT_EQ(d.objeto("fracao"), Valor(Data{1700000000}));
    EXPECT_EQ(d.objeto("nulo"), Valor("antes"));
    const auto outro = abrir();
    EXPECT_EQ(outro.objeto("fracao"), d.objeto("fracao"));
    EXPECT_EQ(outro.objeto("nulo"), d.objeto("nulo"));
}

TEST_F(DefaultsEmPlistTest, EachChangeIsOnDiskAtOnce) {
    auto d = abrir();
    EXPECT_FALSE(fs::exists(arquivo()));
    EXPECT_EQ(d.objeto("a"), std::nullopt);
    d.gravar("a", "1");
    EXPECT_EQ(abrir().objeto("a"), Valor("1"));
    d.gravarBooleano("b", true);
    EXPECT_EQ(abrir().objeto("b"), Valor(true));
    d.gravar("a", std::nullopt);
    EXPECT_FALSE(abrir().existe("a"));
    EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"), (Valor::Dicionario{{"b", true}}));
    // No temporary file is left behind.
    EXPECT_EQ(nomesNaPasta(), std::vector<std::string>{"com.exemplo.prova.plist"});
}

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
    const std::regex nomeGuardado(R"(com\.exemplo\.prova\.plist\.corrupt-\d{8}T\d{6}Z)");
    for (const auto& c : casos) {
        fs::remove_all(pasta());
        escrever(arquivo(), c.conteudo);
        auto d = abrir();
        EXPECT_EQ(d.dominioPersistente("com.exemplo.prova"), Valor::Dicionario{}) << c.nome;
        EXPECT_FALSE(d.existe("a")) << c.nome;
        EXPECT_EQ(ler(arquivo()), c.conteudo) << c.nome << ": reading must not touch the file";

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
    plist_dict_set_item(raiz, "n", plist_new_uint(42));
    plist_dict_set_item(raiz, "t", plist_new_string("binário"));
    char* bin = nullptr;
    std::uint32_t n = 0;
    plist_to_bin(raiz, &bin, &n);
    escrever(arquivo(), std::string(bin, n));
    plist_to_bin_free(bin);
    plist_free(raiz);

    auto d = abrir();
    EXPECT_EQ(d.objeto("n"), Valor(42));
    EXPECT_EQ(d.objeto("t"), Valor("binário"));
    d.gravar("m", 1);
    EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"),
              (Valor::Dicionario{{"n", 42}, {"t", "binário"}, {"m", 1}}));
}

TEST_F(DefaultsEmPlistTest, AFailedWriteKeepsTheOldFileAndTheValueInMemory) {
    abrir().gravar("a", "antigo");
    const std::string antes = ler(arquivo());

    std::vector<std::string> falhas;
    bool estragar = true;
    DefaultsEmPlist::Opcoes opcoes;
    opcoes.aoFalhar = [&](const std::string& d) { falhas.push_back(d); };
    // Losing the finished temporary file makes the rename fail at the last step.
    opcoes.antesDeTrocar = [&](const fs::path& temporario) {
        if (estragar) fs::remove(temporario);
    };
    auto d = abrir(opcoes);
    EXPECT_NO_THROW(d.gravar("a", "novo"));
    EXPECT_EQ(ler(arquivo()), antes);
    EXPECT_EQ(abrir().objeto("a"), Valor("antigo"));
    EXPECT_EQ(d.objeto("a"), Valor("novo"));
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_NE(falhas[0].find(arquivo().string()), std::string::npos) << falhas[0];
    EXPECT_TRUE(d.falha().has_value());

    // Another writer meanwhile: its change is read, ours is still there.
    abrir().gravar("c", 3);
    EXPECT_EQ(d.objeto("c"), Valor(3));
    EXPECT_EQ(d.objeto("a"), Valor("novo"));

    // The pending change goes out with the next one.
    estragar = false;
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
    EXPECT_EQ(rodarAjudante({"interromper", pasta().string(), "com.exemplo.prova", "chave", "novo"}), 7);
    EXPECT_EQ(ler(arquivo()), antes);
    EXPECT_EQ(abrir().objeto("chave"), Valor("antigo"));

    // Its finished temporary file is all that is left of it, and it changes nothing.
    auto d = abrir();
    d.gravar("outra", 1);
    EXPECT_EQ(abrir().dominioPersistente("com.exemplo.prova"), (Valor::Dicionario{{"chave", "antigo"}, {"outra", 1}}));
}

TEST_F(DefaultsEmPlistTest, PreferencesWrittenByOneProcessReadTheSameInAnother) {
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
    lumora::Preferencias().save(outro);
    EXPECT_EQ(rodarAjudante({"conferir", pasta().string(), "com.exemplo.prova"}), 1);
}

TEST_F(DefaultsEmPlistTest, OtherDomainsAreReadByName) {
    abrir().gravar("AppleLanguages", Valor::Lista{"en"});
    DefaultsEmPlist outro(pasta(), "com.exemplo.outro");
    EXPECT_EQ(outro.dominioPersistente("com.exemplo.prova"), (Valor::Dicionario{{"AppleLanguages", Valor::Lista{"en"}}}));
    EXPECT_EQ(outro.dominioPersistente("com.exemplo.nenhum"), Valor::Dicionario{});
    escrever(pasta() / "lixo.plist", "lixo");
    EXPECT_EQ(outro.dominioPersistente("lixo"), Valor::Dicionario{});
    escrever(pasta().parent_path() / "fora.plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key><true/></dict></plist>");
    for (const char* nome : {"../fora", "", ".", "..", "a/b"}) {
        EXPECT_EQ(outro.dominioPersistente(nome), Valor::Dicionario{}) << nome;
        EXPECT_THROW(DefaultsEmPlist(pasta(), nome), std::invalid_argument) << nome;
    }
    // Reading another domain writes nothing.
    EXPECT_FALSE(fs::exists(pasta() / "com.exemplo.outro.plist"));
    EXPECT_TRUE(fs::exists(pasta() / "lixo.plist"));
}
