// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A real desktop panel with its StatusNotifierItem host, started on the test's X server and
// private session bus, with a configuration of its own that holds only the status area, as a
// strip across the top of the screen on a white background. It starts every service the panel
// needs itself (nothing is activated by the bus) and stops all of it when it goes, also when the
// test fails.
//
// Screens are read from the X server as a whole (ImageMagick's import); our icon is found as
// what changed in the panel's strip since a picture taken before the bundle came.
class PainelReal {
public:
    enum class Tipo { xfce, lxqt, gtkSniTray };
    static const char* nome(Tipo tipo);

    // `ambiente`: at least DISPLAY and DBUS_SESSION_BUS_ADDRESS; `pasta`: the panel's own folders.
    PainelReal(Tipo tipo, QProcessEnvironment ambiente, std::filesystem::path pasta);
    ~PainelReal();
    PainelReal(const PainelReal&) = delete;
    PainelReal& operator=(const PainelReal&) = delete;

    // Starts the panel and waits until its watcher is on `sessao` and its strip is drawn.
    bool iniciar(QDBusConnection sessao);
    // What the panel's programs wrote to their output, for a failure's message.
    std::string saida() const;
    // The strip along the top of the screen that the panel takes.
    static QRect faixa() { return {0, 0, 480, 32}; }

    // The whole screen now; a null image when it could not be read.
    QImage tela() const;
    // The screen once two pictures in a row agree (the panel has finished drawing), within `limite`.
    QImage telaParada(int limite = 10000) const;
    // The box around what differs in the strip from `antes`, once it holds still: the icon that
    // came since. None within `limite`.
    std::optional<QRect> acharIcone(const QImage& antes, int limite = 20000) const;
    // Waits until the pixels of `area` differ from `antes`, and hold still; the screen then.
    std::optional<QImage> esperarMudanca(const QImage& antes, const QRect& area, int limite = 10000) const;
    // The first screen for which `condicao` holds, within `limite`.
    std::optional<QImage> esperarTela(const std::function<bool(const QImage&)>& condicao, int limite = 10000) const;

    // The items registered with the panel's watcher, as their bus names.
    std::vector<QString> itens(QDBusConnection sessao) const;

    // Runs a program to its end on the panel's display; whether it succeeded, or its output.
    bool rodar(const QString& programa, const QStringList& args) const { return ler(programa, args).has_value(); }
    std::optional<QString> ler(const QString& programa, const QStringList& args) const;

private:
    struct Processo;
    void comecar(const QString& programa, const QStringList& args);
    void escreverConfiguracao();

    Tipo tipo_;
    QProcessEnvironment ambiente_;
    std::filesystem::path pasta_;
    std::vector<std::unique_ptr<QProcess>> processos_;
};

// What a panel's picture of the eye shows: pixels that contrast with the panel's background
// are ink, whatever colour the host recoloured the eye to.
struct FormaDoOlho {
    int tinta = 0;               // ink pixels in the box
    QRect caixa;                 // around the ink
    bool pupilaVisivel = false;  // ink at the centre, ringed by background along its row and column
};
FormaDoOlho formaDoOlho(const QImage& tela, const QRect& area, QRgb fundo);
// Pixels of `area` whose ink differs between two pictures.
int diferencaDeTinta(const QImage& a, const QImage& b, const QRect& area, QRgb fundo);
