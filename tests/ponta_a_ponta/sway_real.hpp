// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

// The real sway 1.7, headless (no screen, no input device, pixman), with one of the bars Debian
// ships beside it: its own swaybar (tray on, its default black background) or waybar (tray, on
// a dark bar), and XWayland when asked. Everything runs on private session and system buses in
// a folder of its own; as root, all of it runs as the unprivileged user "nobody" (sway refuses
// root). Everything started here is ended here, by pid, also when the test fails.
//
// Clicks go through a virtual pointer of the tests' own (the headless seat has no pointer), keys
// through wtype, pictures through grim.
class SwayReal {
public:
    enum class Barra { swaybar, waybar };
    static const char* nome(Barra barra);
    static constexpr int largura = 1280;
    static constexpr int altura = 800;

    SwayReal(Barra barra, bool xwayland);
    ~SwayReal();
    SwayReal(const SwayReal&) = delete;
    SwayReal& operator=(const SwayReal&) = delete;

    // waybar also gets the README's "custom/nembra" module, running this executable's
    // `watch --waybar` (green while awake, grey while not) with `toggle` on a click. Before iniciar.
    void moduloDoNembra(const QString& executavel) { modulo_ = executavel; }
    // The module's colours: awake, normal.
    static constexpr QRgb moduloAcordado = 0xff2a7a2a;
    static constexpr QRgb moduloNormal = 0xff444444;

    // What this machine lacks to run it (a program, the pointer), or none.
    static std::optional<QString> faltando(Barra barra, bool xwayland);
    // Starts sway, the bar, the pointer; false with the reason in `porque`.
    bool iniciar(QString& porque);
    // A connection of the test's own to the session bus the desktop uses.
    QDBusConnection sessao(const QString& nome) const;
    // The environment of programs inside the desktop (Wayland, X when there is XWayland, buses,
    // XDG folders under the session's home).
    QProcessEnvironment ambiente() const { return ambiente_; }
    // The session's home, where its configuration lives.
    QString casa() const;

    // Starts `programa` inside the desktop as its user, in `ambiente` (by default the desktop's);
    // its output goes to the session's log folder as `nome`.log. Ended with the desktop.
    QProcess* comecar(const QString& nome, const QString& programa, const QStringList& args,
                      std::optional<QProcessEnvironment> ambiente = std::nullopt);
    // Runs `programa` inside the desktop to its end; its standard output, or none on failure.
    std::optional<QString> rodar(const QString& programa, const QStringList& args, int limiteMs = 10000) const;

    QImage tela() const;
    // The screen once two pictures in a row agree, within `limite`.
    QImage telaParada(int limite = 10000) const;
    bool clicar(QPoint ponto, int botao = 1);
    bool mover(QPoint ponto);
    bool tecla(const QString& nome) const;  // wtype -k
    // sway's tree of windows, and the views in it (what a tiling compositor shows as windows).
    QJsonObject arvore() const;
    std::vector<QJsonObject> janelas() const;
    // The strip the bar takes at the top of the screen (the workspace starts below it).
    QRect barra() const;
    // Text the desktop's programs wrote, for a failure's message.
    std::string registro() const;

    // The command line that runs `programa` as the desktop's user.
    QStringList comoUsuario(const QString& programa, const QStringList& args) const;

private:
    bool esperarArquivo(const QString& caminho, int limiteMs) const;

    Barra barra_;
    bool xwayland_;
    QTemporaryDir pasta_;
    QString w_;
    QProcessEnvironment ambiente_;
    QString enderecoDaSessao_;
    std::vector<std::unique_ptr<QProcess>> processos_;
    QProcess* ponteiro_ = nullptr;
    QString modulo_;
};
