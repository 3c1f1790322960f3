// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/textos_qt.hpp"

#include <QString>
#include <QTranslator>

namespace plataforma {

// Looks up texts in a Qt translation file and writes whole numbers by a QLocale's rules; a key
// without a translation stands for itself.
TextosQt::TextosQt(QLocale local) : local_(std::move(local)) {}

TextosQt::TextosQt(const std::filesystem::path& qm, QLocale local) : local_(std::move(local)) {
    auto tradutor = std::make_unique<QTranslator>();
    // Kept only after a successful load, so a failed one behaves like having no file.
    if (tradutor->load(QString::fromStdString(qm.string()))) tradutor_ = std::move(tradutor);
}

TextosQt::~TextosQt() = default;

std::string TextosQt::texto(std::string_view chave) const {
    // translate needs a zero-terminated string, which a string_view does not promise.
    const std::string fonte(chave);
    if (tradutor_) {
        const QString traducao = tradutor_->translate("Localizable", fonte.c_str());
        if (!traducao.isEmpty()) return traducao.toStdString();
    }
    return fonte;
}

std::string TextosQt::inteiro(long long n) const { return local_.toString(static_cast<qlonglong>(n)).toStdString(); }

}  // namespace plataforma
