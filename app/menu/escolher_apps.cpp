// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu/escolher_apps.hpp"

#include <QCache>
#include <QCollator>
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <set>

#include "core/localizacao.hpp"
#include "plataforma/apps_instalados.hpp"
#include "plataforma/espaco.hpp"
#include "plataforma/painel_de_abrir.hpp"

namespace lumora::EscolherApps {

namespace {

std::string semPontoApp(std::string nome) {
    static constexpr std::string_view ponto = ".app";
    for (auto i = nome.find(ponto); i != std::string::npos; i = nome.find(ponto, i)) nome.erase(i, ponto.size());
    return nome;
}

// One icon per file for the whole run, like Qt's own icons of the theme by name: an icon read
// from its file anew keeps scaled copies in Qt's pixmap cache under keys that no later read
// shares, so reading it again at every opening of the menu would add copies until that cache is
// full. Reused, the icon finds its copies again. A changed file (size or time) is read anew.
QIcon iconeDoArquivo(const QFileInfo& arquivo) {
    // Never destroyed: icons must not outlive the application object in a static destructor.
    static auto* const lidos = new QCache<QString, QIcon>(64);
    const QString chave = arquivo.absoluteFilePath() + u'\n' + QString::number(arquivo.size()) + u'\n' +
                          QString::number(arquivo.lastModified().toMSecsSinceEpoch());
    if (const QIcon* lido = lidos->object(chave)) return *lido;
    QIcon icone(arquivo.absoluteFilePath());
    lidos->insert(chave, new QIcon(icone));
    return icone;
}

}  // namespace

QIcon iconeDe(const std::string& icone) {
    if (icone.empty()) return {};
    const QString nome = QString::fromStdString(icone);
    const QFileInfo arquivo(nome);
    if (arquivo.isAbsolute()) return arquivo.exists() ? iconeDoArquivo(arquivo) : QIcon();
    return QIcon::fromTheme(nome);
}

std::vector<AppNaLista> abertos(const plataforma::Espaco& espaco, const std::vector<AppEscolhido>& tirando,
                                const EsteApp& este) {
    std::set<std::string, std::less<>> escolhidos;
    for (const AppEscolhido& a : tirando) escolhidos.insert(a.id);
    if (este.identificador) escolhidos.insert(*este.identificador);

    std::vector<AppNaLista> lista;
    for (const plataforma::AppAberto& aberto : espaco.appsAbertos()) {
        if (!aberto.regular || !aberto.identificador || escolhidos.contains(*aberto.identificador)) continue;
        if (este.pid != 0 && aberto.pid == este.pid) continue;
        const std::string nome = aberto.nome.empty() ? *aberto.identificador : aberto.nome;
        lista.push_back({AppEscolhido{*aberto.identificador, nome}, iconeDe(aberto.icone)});
    }

    QCollator ordem;
    ordem.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(lista.begin(), lista.end(), [&ordem](const AppNaLista& a, const AppNaLista& b) {
        return ordem.compare(QString::fromStdString(a.app.nome), QString::fromStdString(b.app.nome)) < 0;
    });
    return lista;
}

std::optional<AppEscolhido> procurar(plataforma::PainelDeAbrir& painel, const plataforma::AppsInstalados& instalados,
                                     const Localizacao& textos, const EsteApp& este) {
    const plataforma::PedidoDeAbrir pedido{
        textos.texto("Escolha o app que deve manter o Mac acordado enquanto estiver aberto"),
        textos.texto("Escolher"),
    };
    const auto arquivo = painel.escolherApp(pedido);
    if (!arquivo) return std::nullopt;
    const auto app = instalados.ler(*arquivo);
    if (!app || !app->identificador || app->identificador->empty()) return std::nullopt;
    if (app->identificador == este.identificador) return std::nullopt;
    return AppEscolhido{*app->identificador, semPontoApp(app->nome)};
}

}  // namespace lumora::EscolherApps
