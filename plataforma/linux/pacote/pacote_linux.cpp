// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <QLocale>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <system_error>

#include "plataforma/defaults_padrao.hpp"
#include "plataforma/linux/pacote/pacote_no_disco.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "plataforma/linux/preferencias/plist_valor.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/textos_qt.hpp"

namespace plataforma {

namespace {

namespace fs = std::filesystem;
using lumora::Valor;

// Finds the bundle around an executable and answers for its identity, languages, texts and
// resource files. The constructor works in a fixed order: the property list gives the identifier,
// the identifier gives the preferences domain, the domain may hold a language override, and the
// languages matched against the bundle's localisations choose the string table. An executable
// outside a bundle goes through the same steps with no property list and its own folder as
// resources. Resource lookups later reuse the ordered list of chosen localisations, and one
// instance for the running program is built on first use.
bool ehPasta(const fs::path& p) {
    std::error_code erro;
    return fs::is_directory(p, erro);
}

bool existe(const fs::path& p) {
    std::error_code erro;
    return fs::exists(p, erro);
}

// A missing key, a value of another type and an empty string all give none, so callers have a
// single case to handle.
std::optional<std::string> textoDe(const Valor::Dicionario& d, const std::string& chave) {
    const auto it = d.find(chave);
    if (it == d.end()) return std::nullopt;
    if (const auto* t = it->second.como<std::string>(); t != nullptr && !t->empty()) return *t;
    return std::nullopt;
}

// Lower case, "-" between subtags.
std::string normalizado(std::string_view tag) {
    std::string n;
    // "pt_BR" becomes "pt-br". The cast matters because tolower is undefined for negative values
    // other than EOF.
    for (char c : tag) n += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

// Without a "-", find gives npos and the whole tag is returned: "pt" stays "pt".
std::string idiomaDe(const std::string& tagNormalizada) { return tagNormalizada.substr(0, tagNormalizada.find('-')); }

// The region subtag: two letters or three digits after the language (and maybe a script).
std::string regiaoDe(const std::string& tagNormalizada) {
    // Starts after the language, so its two letters are not taken for a region. In "zh-hant-tw"
    // the four-letter "hant" is passed over and "tw" returned; "es-419" gives "419".
    std::size_t inicio = tagNormalizada.find('-');
    while (inicio != std::string::npos) {
        const std::size_t fim = tagNormalizada.find('-', inicio + 1);
        const std::string sub = tagNormalizada.substr(inicio + 1, fim == std::string::npos ? fim : fim - inicio - 1);
        const auto letra = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
        const auto digito = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
        const bool letras = sub.size() == 2 && std::all_of(sub.begin(), sub.end(), letra);
        const bool digitos = sub.size() == 3 && std::all_of(sub.begin(), sub.end(), digito);
        if (letras || digitos) return sub;
        inicio = fim;
    }
    return {};
}

std::vector<std::string> idiomasDoOverride(const fs::path& pasta, const std::string& dominio) {
    const auto arquivo = DefaultsEmPlist::arquivoDoDominio(pasta, dominio);
    if (!arquivo) return {};
    const auto valores = plist::lerArquivo(*arquivo).valores;
    const auto it = valores.find("AppleLanguages");
    if (it == valores.end()) return {};
    const auto* lista = it->second.como<Valor::Lista>();
    if (lista == nullptr) return {};
    std::vector<std::string> idiomas;
    for (const Valor& v : *lista) {
        const auto* t = v.como<std::string>();
        // One element that is not text discards the whole list, and the constructor then uses the
        // user's languages.
        if (t == nullptr) return {};
        idiomas.push_back(*t);
    }
    return idiomas;
}

QLocale localDe(const std::string& localizacao) {
    // With no localisation chosen, the default locale applies.
    if (localizacao.empty()) return QLocale();
    return QLocale(QString::fromStdString(localizacao).replace(QLatin1Char('-'), QLatin1Char('_')));
}

}  // namespace

// Takes at most one localisation for each wanted language and keeps the user's order. Wanting
// {"pt-PT", "en-US"} with {"en", "pt-BR"} on offer gives {"pt-BR", "en"}: the first finds no
// exact, regional or bare "pt" match and takes any Portuguese, the second takes the bare "en".
std::vector<std::string> localizacoesQueServem(const std::vector<std::string>& idiomas,
                                               const std::vector<std::string>& localizacoes) {
    std::vector<std::string> escolhidas;
    auto escolher = [&](const std::string& l) {
        // Two wanted languages may lead to the same localisation, which keeps its earlier place.
        if (std::find(escolhidas.begin(), escolhidas.end(), l) == escolhidas.end()) escolhidas.push_back(l);
    };
    for (const std::string& idioma : idiomas) {
        const std::string pedido = normalizado(idioma);
        if (pedido.empty()) continue;
        // Four ranks of match, best first. Each keeps the first candidate found, so the order of
        // `localizacoes` decides ties. The pointers refer into that list, which does not change
        // here.
        const std::string* exata = nullptr;
        const std::string* mesmaRegiao = nullptr;
        const std::string* soIdioma = nullptr;
        const std::string* qualquer = nullptr;
        for (const std::string& l : localizacoes) {
            const std::string oferta = normalizado(l);
            if (oferta == pedido) exata = exata ? exata : &l;
            if (idiomaDe(oferta) != idiomaDe(pedido)) continue;
            // The wanted region must not be empty, or a request without one would match any offer
            // without one at this rank, above the bare language.
            if (!regiaoDe(pedido).empty() && regiaoDe(oferta) == regiaoDe(pedido)) mesmaRegiao = mesmaRegiao ? mesmaRegiao : &l;
            if (oferta == idiomaDe(pedido)) soIdioma = soIdioma ? soIdioma : &l;
            qualquer = qualquer ? qualquer : &l;
        }
        for (const std::string* l : {exata, mesmaRegiao, soIdioma, qualquer}) {
            if (l != nullptr) {
                escolher(*l);
                break;
            }
        }
    }
    return escolhidas;
}

Pacote::Pacote(const fs::path& executavel, Ambiente ambiente)
    : executavel_(fs::absolute(executavel).lexically_normal()) {
    const auto app = PacoteNoDisco::doExecutavel(executavel_);
    // Without a bundle, `informacoes_` stays empty, so every later lookup in it gives none.
    ehPacote_ = app.has_value();
    if (app) {
        caminho_ = *app;
        recursos_ = *app / "Contents" / "Resources";
        informacoes_ = plist::lerArquivo(*app / "Contents" / "Info.plist").valores;
    } else {
        caminho_ = executavel_.parent_path();
        recursos_ = caminho_;
    }

    // Needs `informacoes_`, filled just above. An identifier for which arquivoDoDominio gives no
    // file is passed over, and the executable's file name becomes the domain.
    const auto id = identificador();
    dominio_ = id && DefaultsEmPlist::arquivoDoDominio(ambiente.pastaDosDefaults, *id) ? *id
                                                                                      : executavel_.filename().string();

    std::error_code erro;
    for (fs::directory_iterator it(recursos_, erro), fim; !erro && it != fim; it.increment(erro)) {
        if (it->path().extension() == ".lproj" && ehPasta(it->path())) {
            localizacoes_.push_back(it->path().stem().string());
        }
    }
    // Directory order is arbitrary, and localizacoesQueServem settles ties by position, so the
    // list is sorted first.
    std::sort(localizacoes_.begin(), localizacoes_.end());
    const auto regiao = textoDe(informacoes_, "CFBundleDevelopmentRegion");
    // The development region counts as available even without a folder, so a user who prefers that
    // language gets it instead of a lesser choice. It is added after the sort and so comes last.
    if (regiao && std::find(localizacoes_.begin(), localizacoes_.end(), *regiao) == localizacoes_.end()) {
        localizacoes_.push_back(*regiao);
    }

    // Needs `dominio_`. The application's own language list, when it has one, replaces the user's
    // entirely; the two are not merged.
    std::vector<std::string> idiomas = idiomasDoOverride(ambiente.pastaDosDefaults, dominio_);
    if (idiomas.empty()) idiomas = std::move(ambiente.idiomasDoUsuario);
    preferidas_ = localizacoesQueServem(idiomas, localizacoes_);
    // When no wanted language is served, the development region is used.
    if (preferidas_.empty() && regiao) preferidas_.push_back(*regiao);

    const std::string primeira = preferidas_.empty() ? std::string() : preferidas_.front();
    const fs::path tabela = recursos_ / (primeira + ".lproj") / "Localizable.qm";
    // The chosen localisation may have no table, as with a development region that has no folder;
    // the texts are then made from the locale alone.
    if (!primeira.empty() && existe(tabela)) {
        textos_ = std::make_shared<TextosQt>(tabela, localDe(primeira));
    } else {
        textos_ = std::make_shared<TextosQt>(localDe(primeira));
    }
}

std::optional<std::string> Pacote::identificador() const { return textoDe(informacoes_, "CFBundleIdentifier"); }

fs::path Pacote::programaDeInicio() const {
    const auto comando = textoDe(informacoes_, "NembraComando");
    if (!comando || !fs::path(*comando).is_absolute()) return executavel_;
    // A command left behind by another copy, or pointing elsewhere, would start something else.
    // The light command beside this executable hands every start over to it.
    for (const fs::path& aqui : {executavel_, executavel_.parent_path() / "nembra-comando"}) {
        // Compares the files themselves, not their spelling, so a command that reaches one of them
        // through a link is accepted and returned as it was configured. A command that no longer
        // exists sets `erro` and matches nothing.
        std::error_code erro;
        if (fs::equivalent(*comando, aqui, erro) && !erro) return *comando;
    }
    return executavel_;
}

std::optional<fs::path> Pacote::recurso(std::string_view nome, std::string_view extensao,
                                        std::string_view subpasta) const {
    if (nome.empty()) return std::nullopt;
    std::string arquivo(nome);
    // "png" and ".png" ask for the same file.
    if (extensao.starts_with('.')) extensao.remove_prefix(1);
    if (!extensao.empty()) {
        arquivo += '.';
        arquivo += extensao;
    }
    const fs::path relativo = fs::path(std::string(subpasta)) / arquivo;
    // Joining an absolute path to a folder with "/" would discard the folder, so such a request is
    // refused.
    if (relativo.is_absolute()) return std::nullopt;

    // The order decides which file wins: one directly in the resources folder comes before any
    // localised one, then the preferred localisations in turn, then the development region.
    std::vector<fs::path> lugares{recursos_};
    for (const std::string& l : preferidas_) lugares.push_back(recursos_ / (l + ".lproj"));
    if (const auto regiao = textoDe(informacoes_, "CFBundleDevelopmentRegion")) {
        lugares.push_back(recursos_ / (*regiao + ".lproj"));
    }
    for (const fs::path& lugar : lugares) {
        const fs::path candidato = (lugar / relativo).lexically_normal();
        if (existe(candidato)) return candidato;
    }
    return std::nullopt;
}

const Pacote& Pacote::principal() {
    // Built once, on the first call, and kept until the program ends, so later changes to the
    // languages or preferences do not show in it.
    static const Pacote pacote = [] {
        // readlink(2) itself: the library's wrapper is code no other start-up step runs.
        char caminho[4096];
        const ssize_t n = ::readlink("/proc/self/exe", caminho, sizeof caminho);
        std::error_code erro;
        // readlink adds no terminating null and cuts a long path silently. A result that fills all
        // 4096 bytes may have been cut, so it is treated like a failure; otherwise the string is
        // built from the count.
        fs::path executavel = n > 0 && static_cast<std::size_t>(n) < sizeof caminho
                                  ? fs::path(std::string(caminho, static_cast<std::size_t>(n)))
                                  : fs::current_path(erro) / "Nembra";
        std::vector<std::string> idiomas;
        for (const QString& idioma : QLocale().uiLanguages()) idiomas.push_back(idioma.toStdString());
        return Pacote(executavel, Ambiente{std::move(idiomas), pastaDeConfiguracao()});
    }();
    return pacote;
}

}  // namespace plataforma
