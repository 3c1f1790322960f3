// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/idioma.hpp"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include "plataforma/tarefas.hpp"
#include "sorvkit/diario.hpp"

namespace sorvkit {

namespace {

// Keeps the language choice as a list of codes under one defaults key, reads it back, offers it in
// a menu and relaunches the application. The menu ticks what `atual` finds, and a pick travels as
// a raw value in the entry's data through `Alvo` to the caller's callback. Picking an entry
// neither stores nor relaunches by itself: the callback has to call `gravar` before `reabrirApp`
// for the new process to find the choice.
constexpr std::string_view chaveDoOverride = "AppleLanguages";

std::vector<std::string> codigosDoDominio(const lumora::Defaults& defaults, const std::optional<std::string>& dominio) {
    if (!dominio) return {};
    const lumora::Valor::Dicionario valores = defaults.dominioPersistente(*dominio);
    const auto it = valores.find(std::string(chaveDoOverride));
    if (it == valores.end()) return {};
    const auto* lista = it->second.como<lumora::Valor::Lista>();
    if (lista == nullptr) return {};
    std::vector<std::string> codigos;
    for (const lumora::Valor& v : *lista) {
        const auto* t = v.como<std::string>();
        // One element that is not text discards the whole list, so `atual` then answers
        // `automatico`.
        if (t == nullptr) return {};
        codigos.push_back(*t);
    }
    return codigos;
}

QString tituloDe(Idioma idioma, const QString& automatico) {
    switch (idioma) {
        case Idioma::automatico: return automatico;
        case Idioma::portugues: return QStringLiteral("Português");
        case Idioma::ingles: return QStringLiteral("English");
    }
    return {};
}

bool terminaEmApp(const std::filesystem::path& pacote) {
    // Trailing slashes go first, so "/x/Sorv.app/" still counts as a bundle; the size check leaves
    // a lone "/" in place.
    std::string caminho = pacote.string();
    while (caminho.size() > 1 && caminho.back() == '/') caminho.pop_back();
    return caminho.ends_with(".app");
}

}  // namespace

std::optional<Idioma> Idioma::deRawValue(std::string_view texto) {
    for (Idioma i : allCases()) {
        if (i.rawValue() == texto) return i;
    }
    return std::nullopt;
}

// `deRawValue` compares against these words exactly, so they must stay distinct for a menu entry
// to lead back to its choice.
std::string_view Idioma::rawValue() const {
    switch (caso_) {
        case automatico: return "automatico";
        case portugues: return "portugues";
        case ingles: return "ingles";
    }
    return {};
}

Idioma Idioma::atual(const lumora::Defaults& defaults, const std::optional<std::string>& dominio) {
    const std::vector<std::string> codigos = codigosDoDominio(defaults, dominio);
    if (codigos.empty()) return automatico;
    // Only the first code decides, and by prefix: "pt-PT" gives `portugues`, while "fr" followed
    // by "en" gives `automatico`.
    const std::string& primeiro = codigos.front();
    if (primeiro.starts_with("pt")) return portugues;
    if (primeiro.starts_with("en")) return ingles;
    return automatico;
}

void Idioma::gravar(lumora::Defaults& defaults) const {
    switch (caso_) {
        // Writing no value removes the override, which `atual` then reads as `automatico`.
        case automatico: defaults.gravar(chaveDoOverride, std::nullopt); return;
        case portugues: defaults.gravar(chaveDoOverride, lumora::Valor(lumora::Valor::Lista{"pt-BR"})); return;
        case ingles: defaults.gravar(chaveDoOverride, lumora::Valor(lumora::Valor::Lista{"en"})); return;
    }
}

void Idioma::Alvo::escolher(const QAction* item) const {
    if (item == nullptr) return;
    const QVariant dado = item->data();
    // An entry without text data is ignored here, and text that names no choice is ignored by
    // `deRawValue` below.
    if (dado.typeId() != QMetaType::QString) return;
    if (const auto idioma = deRawValue(dado.toString().toStdString()); idioma && aoEscolher_) aoEscolher_(*idioma);
}

QAction* Idioma::itemDeMenu(const QString& titulo, const QString& automatico, const lumora::Defaults& defaults,
                            const std::optional<std::string>& dominio, std::function<void(Idioma)> aoEscolher,
                            QWidget* pai) {
    auto* submenu = new QMenu(pai);
    // A child of the submenu, so it lives exactly as long as the submenu; actions do not own
    // what they call.
    auto* alvo = new Alvo(std::move(aoEscolher), submenu);
    const Idioma corrente = atual(defaults, dominio);
    for (Idioma idioma : allCases()) {
        QAction* entrada = submenu->addAction(tituloDe(idioma, automatico));
        // The length goes along because a `string_view` does not promise a terminating zero.
        entrada->setData(QString::fromLatin1(idioma.rawValue().data(), static_cast<qsizetype>(idioma.rawValue().size())));
        entrada->setCheckable(true);
        entrada->setChecked(idioma == corrente);
        // With `alvo` as the context object, Qt drops the connection when the target is destroyed,
        // so the lambda never uses a dead pointer.
        QObject::connect(entrada, &QAction::triggered, alvo, [alvo, entrada] { alvo->escolher(entrada); });
    }
    QAction* item = submenu->menuAction();
    item->setText(titulo);
    return item;
}

std::string Idioma::scriptDeReabrir(long pid) {
    // Signal 0 only tests that the process exists, so the loop polls every 0.1 s until it is gone.
    // The quotes around `$0` keep a path with spaces in one piece, and `exec` replaces the shell
    // with the program.
    return "while /bin/kill -0 " + std::to_string(pid) + " 2>/dev/null; do /bin/sleep 0.1; done; exec \"$0\"";
}

std::vector<std::string> Idioma::argumentosDeReabrir(long pid, const std::filesystem::path& executavel) {
    // The path travels as the script's parameter zero, never inside the script's text.
    return {"-c", scriptDeReabrir(pid), executavel.string()};
}

void Idioma::reabrirApp(const std::filesystem::path& pacote, const std::filesystem::path& executavel,
                        plataforma::Tarefas& tarefas, const std::function<void()>& terminar) {
    if (!terminaEmApp(pacote)) return;
    // The shell must start before `terminar` is called: it waits on this process's id, and a
    // failed start can still leave this instance running.
    const auto erro = tarefas.iniciarOuErro("/bin/sh", argumentosDeReabrir(tarefas.processo(), executavel));
    if (erro) {
        diario().erro("reabrir para trocar o idioma: %{public}s", *erro);
        return;
    }
    if (terminar) terminar();
}

}  // namespace sorvkit
