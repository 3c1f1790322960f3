// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/preferencias.hpp"

using namespace lumora;

namespace {

// Builds a data value, a different kind from a text with the same characters. The distinction
// matters to load: the apps list is accepted as data and ignored as text.
Valor::Bytes bytes(std::string_view texto) { return Valor::Bytes(texto.begin(), texto.end()); }

// Starts from the defaults and applies one change, so an expected value in a table shows just what
// differs from Preferencias(). The auto parameter lets every row pass its own lambda.
Preferencias com(auto mudar) {
    Preferencias p;
    mudar(p);
    return p;
}

const AppEscolhido notas{"com.apple.Notes", "Notas"};
const AppEscolhido xcode{"com.apple.dt.Xcode", "Xcode"};

// Remembers the order of the writes.
class DefaultsQueAnota : public DefaultsNaMemoria {
public:
    using DefaultsNaMemoria::DefaultsNaMemoria;
    // The key is noted before the write is passed on, also when valor is empty. The base class
    // still does the storing, so tests can check both the order and the final contents.
    void gravar(std::string_view chave, std::optional<Valor> valor) override {
        ordem.emplace_back(chave);
        DefaultsNaMemoria::gravar(chave, std::move(valor));
    }
    // Grows across saves on the same object, so the order has to be checked before a second save.
    std::vector<std::string> ordem;
};

}  // namespace

// Every key is judged alone: what cannot be used falls back to that key's default and leaves the
// rest as stored. Rows that expect Preferencias() therefore cover both refused values and values
// equal to the default.
TEST(Preferencias, LoadFallsBackKeyByKey) {
    struct Caso {
        const char* nome;
        Valor::Dicionario guardado;
        Preferencias esperado;
    };
    // How strict a key is differs. gatilhos skips unknown texts, and comando too, but one element
    // that is no text drops the list. apps is all or nothing: one object without nome loses the
    // whole list. The switches read 0, "NO", a list or data as false, although they default to
    // true, and 2.5 or "yes" as true. bateriaMinima takes whole numbers from 5 to 50, both
    // included, so 4, 51 and 10.0 leave it unset. The deeply nested row must come back with
    // defaults instead of exhausting the stack.
    const Caso casos[] = {
        {"empty store", {}, Preferencias()},
        {"modo macLigado", {{"modo", "macLigado"}}, com([](auto& p) { p.modo = Modo::macLigado; })},
        {"modo telaAcesa", {{"modo", "telaAcesa"}}, Preferencias()},
        {"modo with a capital", {{"modo", "MacLigado"}}, Preferencias()},
        {"modo not a text", {{"modo", 1}}, Preferencias()},
        {"gatilhos skips unknown texts and repeats",
         {{"gatilhos", Valor::Lista{"app", "sofa", "tomada", "app"}}},
         com([](auto& p) { p.gatilhos = {Gatilho::tomada, Gatilho::app}; })},
        {"gatilhos all three", {{"gatilhos", Valor::Lista{"monitor", "app", "tomada"}}},
         com([](auto& p) { p.gatilhos = {Gatilho::tomada, Gatilho::monitor, Gatilho::app}; })},
        {"gatilhos never enables the running command's trigger", {{"gatilhos", Valor::Lista{"comando", "monitor"}}},
         com([](auto& p) { p.gatilhos = {Gatilho::monitor}; })},
        {"gatilhos with a non-text", {{"gatilhos", Valor::Lista{"tomada", 1}}}, Preferencias()},
        {"gatilhos a text, not a list", {{"gatilhos", "tomada"}}, Preferencias()},
        {"apps in order, extra members and member order ignored",
         {{"apps", bytes(R"([{"nome":"Notas","id":"com.apple.Notes","x":1},{"id":"com.apple.dt.Xcode","nome":"Xcode"}])")}},
         com([](auto& p) { p.apps = {notas, xcode}; })},
        {"apps empty array", {{"apps", bytes("[]")}}, Preferencias()},
        {"apps second object lacks nome",
         {{"apps", bytes(R"([{"id":"com.apple.Notes","nome":"Notas"},{"id":"com.apple.dt.Xcode"}])")}},
         Preferencias()},
        {"apps nome not a text", {{"apps", bytes(R"([{"id":"a","nome":3}])")}}, Preferencias()},
        {"apps element not an object", {{"apps", bytes(R"([{"id":"a","nome":"A"},"b"])")}}, Preferencias()},
        {"apps an object, not an array", {{"apps", bytes(R"({"id":"a","nome":"A"})")}}, Preferencias()},
        {"apps bad JSON", {{"apps", bytes(R"([{"id":"a","nome":"A"})")}}, Preferencias()},

        {"apps nested 300,000 deep", {{"apps", bytes(std::string(300000, '[') + std::string(300000, ']'))}},
         Preferencias()},
        {"apps as text, not data", {{"apps", R"([{"id":"a","nome":"A"}])"}}, Preferencias()},
        {"mostrarTempo false", {{"mostrarTempo", false}}, com([](auto& p) { p.mostrarTempo = false; })},
        {"mostrarTempo true", {{"mostrarTempo", true}}, Preferencias()},
        {"mostrarTempo 0", {{"mostrarTempo", 0}}, com([](auto& p) { p.mostrarTempo = false; })},
        {"mostrarTempo text NO", {{"mostrarTempo", "NO"}}, com([](auto& p) { p.mostrarTempo = false; })},
        {"mostrarTempo text yes", {{"mostrarTempo", "yes"}}, Preferencias()},
        {"mostrarTempo a list", {{"mostrarTempo", Valor::Lista{true}}}, com([](auto& p) { p.mostrarTempo = false; })},
        {"avisar false", {{"avisar", false}}, com([](auto& p) { p.avisar = false; })},
        {"avisar 2.5", {{"avisar", 2.5}}, Preferencias()},
        {"avisar data", {{"avisar", Valor::Bytes{1}}}, com([](auto& p) { p.avisar = false; })},
        {"bateriaMinima 10", {{"bateriaMinima", 10}}, com([](auto& p) { p.bateriaMinima = 10; })},
        {"bateriaMinima at the low end", {{"bateriaMinima", 5}}, com([](auto& p) { p.bateriaMinima = 5; })},
        {"bateriaMinima at the high end", {{"bateriaMinima", 50}}, com([](auto& p) { p.bateriaMinima = 50; })},
        {"bateriaMinima below the range", {{"bateriaMinima", 4}}, Preferencias()},
        {"bateriaMinima above the range", {{"bateriaMinima", 51}}, Preferencias()},
        {"bateriaMinima as text", {{"bateriaMinima", "10"}}, Preferencias()},
        {"bateriaMinima as a real", {{"bateriaMinima", 10.0}}, Preferencias()},
        {"a bad key leaves the others alone",
         {{"modo", 7}, {"gatilhos", Valor::Lista{"monitor"}}, {"apps", bytes("nope")}, {"mostrarTempo", false},
          {"avisar", "x"}},
         com([](auto& p) {
             // The list and mostrarTempo are the usable keys of this row; the broken modo and apps
             // stay at their defaults.
             p.gatilhos = {Gatilho::monitor};
             p.mostrarTempo = false;
             // "x" is a text that does not mean yes, so it reads as false and not as the default
             // true.
             p.avisar = false;
         })},
    };
    for (const auto& c : casos) {
        // The store is const: loading must not write repaired or default values back.
        const DefaultsNaMemoria d(c.guardado);
        EXPECT_EQ(Preferencias::load(d), c.esperado) << c.nome;
    }
}

TEST(Preferencias, SaveWritesEveryKeyInOrder) {
    // The unrelated key has to survive the save, which writes its own keys and leaves the rest of
    // the store alone.
    DefaultsQueAnota d(Valor::Dicionario{{"outra", "fica"}});
    Preferencias p;
    p.modo = Modo::macLigado;
    // Given as app, tomada but stored as tomada, app: the list follows the order of Gatilho, so
    // equal sets produce equal stored values.
    p.gatilhos = {Gatilho::app, Gatilho::tomada};
    // The name holds quotes, which must be escaped in the JSON, and a letter outside ASCII, which
    // is expected as its raw UTF-8 bytes and not as an escape.
    p.apps = {{"com.apple.Notes", "Notas \"de\" São Paulo"}, xcode};
    p.mostrarTempo = false;
    p.bateriaMinima = 15;
    p.save(d);

    EXPECT_EQ(d.ordem,
              (std::vector<std::string>{"modo", "gatilhos", "apps", "mostrarTempo", "avisar", "bateriaMinima"}));
    const Valor::Dicionario esperado{
        {"outra", "fica"},
        {"modo", "macLigado"},
        {"gatilhos", Valor::Lista{"tomada", "app"}},
        {"apps", bytes("[{\"id\":\"com.apple.Notes\",\"nome\":\"Notas \\\"de\\\" S\xc3\xa3o Paulo\"},"
                       "{\"id\":\"com.apple.dt.Xcode\",\"nome\":\"Xcode\"}]")},
        {"mostrarTempo", false},
        {"avisar", true},
        {"bateriaMinima", 15},
    };
    EXPECT_EQ(d.valores(), esperado);
    // A round trip: what was saved must load as an equal object, the escaped name included.
    EXPECT_EQ(Preferencias::load(d), p);

    // Turning the guard off removes its key.
    p.bateriaMinima.reset();
    p.save(d);
    EXPECT_FALSE(d.existe("bateriaMinima"));

    // Unchanged fields are written too, and an empty choice is written, not skipped.
    DefaultsQueAnota vazio;
    // The defaults have no battery level, so the expected store has five keys and no
    // bateriaMinima.
    Preferencias().save(vazio);
    EXPECT_EQ(vazio.valores(), (Valor::Dicionario{{"modo", "telaAcesa"},
                                                  {"gatilhos", Valor::Lista{}},
                                                  {"apps", bytes("[]")},
                                                  {"mostrarTempo", true},
                                                  {"avisar", true}}));
}

// Names broken in memory are repaired on the way to the store. Each row gives the raw name and the
// text expected after saving and loading.
TEST(Preferencias, ANameThatIsNoValidUtf8IsRepairedAndTheListKept) {
    struct Caso {
        const char* nome;
        std::string bruto;
        // One replacement mark stands for each piece that cannot be part of a valid sequence. E2
        // 82 is a proper beginning that was cut, so it gives one mark and the A after it survives.
        // C0 can begin nothing, so C0 AF gives two, and ED A0 80 gives three because A0 may not
        // follow ED.
        std::string gravado;
    };
    // Some literals are split because a hex escape takes in all the hex digits that follow it:
    // "\xAF" directly before b would be read as one longer escape.
    const Caso casos[] = {
        {"stray byte", "quebrado \xff", "quebrado \xEF\xBF\xBD"},
        {"truncated sequence at the end", "fim \xC3", "fim \xEF\xBF\xBD"},
        {"overlong slash", "a\xC0\xAF" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
        {"surrogate", "s\xED\xA0\x80", "s\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut three-byte sequence", "\xE2\x82" "A", "\xEF\xBF\xBD" "A"},
    };
    for (const auto& c : casos) {
        DefaultsNaMemoria d;
        Preferencias p;
        p.gatilhos.inserir(Gatilho::app);
        // A sound name sits beside the broken one to show that the repair keeps the whole list.
        p.apps = {notas, {"com.exemplo", c.bruto}};
        p.save(d);
        // ASSERT leaves the test here if nothing was stored, as the checks below would then have
        // no list to look at.
        ASSERT_TRUE(d.existe("apps")) << c.nome;
        const Preferencias lidas = Preferencias::load(d);
        EXPECT_EQ(lidas.apps, (std::vector<AppEscolhido>{notas, {"com.exemplo", c.gravado}})) << c.nome;
        EXPECT_TRUE(lidas.gatilhos.contem(Gatilho::app)) << c.nome;
    }
}

// Another program, an older copy or a hand edit may leave bytes that are no UTF-8 in the stored
// list: that name is repaired, the rest of the list stays, and the next save keeps them all.
TEST(Preferencias, StoredNamesThatAreNoValidUtf8AreRepairedAndTheListKept) {
    struct Caso {
        const char* nome;
        std::string guardado;
        std::vector<AppEscolhido> lidos;
    };
    // The three UTF-8 bytes of U+FFFD, the replacement character.
    const std::string marca = "\xEF\xBF\xBD";
    // Raw literals know no escapes, so the first row closes its raw string, adds the bad byte as
    // an ordinary literal and opens a new one. The parenthesis after "B " is part of the
    // delimiter, not of the name.
    const Caso casos[] = {
        {"a stray byte in one name among others",
         R"([{"id":"com.apple.Notes","nome":"Notas"},{"id":"com.b","nome":"B )" "\xff" R"("},{"id":"com.apple.dt.Xcode","nome":"Xcode"}])",
         {notas, {"com.b", "B " + marca}, xcode}},
        {"a name cut in the middle of a sequence", "[{\"id\":\"a\",\"nome\":\"\xC3\"}]", {{"a", marca}}},
        {"an overlong sequence in an id", "[{\"id\":\"a\xC0\xAF\",\"nome\":\"A\"}]", {{"a" + marca + marca, "A"}}},
        {"a surrogate encoded as bytes", "[{\"id\":\"a\",\"nome\":\"s\xED\xA0\x80\"}]", {{"a", "s" + marca + marca + marca}}},
    };
    for (const auto& c : casos) {
        DefaultsNaMemoria d(Valor::Dicionario{{"apps", bytes(c.guardado)}, {"gatilhos", Valor::Lista{"app"}}});
        const Preferencias lidas = Preferencias::load(d);
        EXPECT_EQ(lidas.apps, c.lidos) << c.nome;
        // Saving over the same store and loading again must change nothing more: a mark is valid
        // UTF-8 and is not repaired a second time.
        lidas.save(d);
        const Preferencias depois = Preferencias::load(d);
        EXPECT_EQ(depois.apps, c.lidos) << c.nome;
        EXPECT_TRUE(depois.gatilhos.contem(Gatilho::app)) << c.nome;
    }
}

TEST(Preferencias, TirarApp) {
    const AppEscolhido a{"com.a", "A"};
    const AppEscolhido b{"com.b", "B"};

    Preferencias p;
    p.gatilhos = {Gatilho::app, Gatilho::monitor};
    // The same app is listed twice, and one call with its id must remove both entries.
    p.apps = {a, b, a};
    p.tirarApp("com.a");
    EXPECT_EQ(p.apps, std::vector<AppEscolhido>{b});
    EXPECT_TRUE(p.gatilhos.contem(Gatilho::app));

    // Removing an id that is no longer there changes nothing while other apps remain.
    p.tirarApp("com.a");
    EXPECT_EQ(p.apps, std::vector<AppEscolhido>{b});

    p.tirarApp("com.b");
    EXPECT_TRUE(p.apps.empty());
    // With the last app gone, the app trigger has nothing to watch and is switched off too;
    // monitor is not affected.
    EXPECT_EQ(p.gatilhos, ConjuntoDeGatilhos{Gatilho::monitor});

    Preferencias semApps;
    semApps.gatilhos = {Gatilho::app};
    // The trigger goes whenever the list is empty after the call, even though this id matched
    // nothing.
    semApps.tirarApp("com.nenhum");
    EXPECT_TRUE(semApps.gatilhos.vazio());
}

// avisar silences the news of triggers starting and stopping. The end of a timed session passes
// regardless, and the notices that remain keep their order.
TEST(Preferencias, AvisosPermitidos) {
    const std::vector<Aviso> avisos{Aviso::ligou(Gatilho::tomada), Aviso::tempoAcabou(900),
                                    Aviso::desligou(Gatilho::app), Aviso::tempoAcabou(1800)};
    Preferencias p;
    EXPECT_EQ(p.avisosPermitidos(avisos), avisos);
    p.avisar = false;
    EXPECT_EQ(p.avisosPermitidos(avisos), (std::vector<Aviso>{Aviso::tempoAcabou(900), Aviso::tempoAcabou(1800)}));
    EXPECT_EQ(p.avisosPermitidos({Aviso::ligou(Gatilho::tomada), Aviso::tempoAcabou(900)}),
              std::vector<Aviso>{Aviso::tempoAcabou(900)});
    // The battery guard's stop is no trigger's news: it is always told.
    EXPECT_EQ(p.avisosPermitidos({Aviso::desligou(Gatilho::comando), Aviso::bateriaBaixa(9)}),
              std::vector<Aviso>{Aviso::bateriaBaixa(9)});
}

TEST(DefaultsNaMemoria, KnowsItsOwnDomainByName) {
    // The second argument names the store's own domain. Asked for that name it answers with its
    // values, and for another with an empty dictionary.
    DefaultsNaMemoria d({{"AppleLanguages", Valor::Lista{"en"}}}, "com.sorvane.nembra");
    EXPECT_EQ(d.dominioPersistente("com.sorvane.nembra"), d.valores());
    EXPECT_TRUE(d.dominioPersistente("outro").empty());
    EXPECT_TRUE(DefaultsNaMemoria(d.valores()).dominioPersistente("").empty());
}
