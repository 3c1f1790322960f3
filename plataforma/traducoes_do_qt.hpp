#pragma once

#include <QString>
#include <QTranslator>
#include <memory>
#include <string>

namespace plataforma {

// Qt's own texts (the buttons of alerts, the open panel's labels) in the interface's language
// `localizacao` ("pt-BR", "en"): Qt's table for it from `pasta` (Qt's translations folder when
// empty), installed on the running application while the result lives. None when Qt has no
// table for that language; its texts then stay Qt's English.
std::unique_ptr<QTranslator> instalarTraducoesDoQt(const std::string& localizacao, const QString& pasta = {});

}  // namespace plataforma
