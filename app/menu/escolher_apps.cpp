#include "app/menu/escolher_apps.hpp"

#include <QCollator>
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

}  // namespace

QIcon iconeDe(const std::string& icone) {
    if (icone.empty()) return {};
    const QString nome = QString::fromStdString(icone);
    if (QFileInfo(nome).isAbsolute()) return QFileInfo::exists(nome) ? QIcon(nome) : QIcon();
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
