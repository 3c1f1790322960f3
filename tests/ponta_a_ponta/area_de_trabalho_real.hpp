// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>

// A real desktop started headless by the desktop kit (tests/desktops) as a throwaway user of
// its own, with the test's bundle copied where that user can run it. Everything it starts is
// stopped, and the user removed, when it goes, also when the test fails. Needs root.
class AreaDeTrabalhoReal {
public:
    enum class Tipo { sway, gnome, plasma, plasmaWayland, xscreensaver };

    // Why this desktop cannot run on this machine; none when it can.
    static std::optional<std::string> porQueNao(Tipo tipo);

    // `opcoes`: the kit's own (SYSTEM_BUS, BAR, POWER, ...).
    AreaDeTrabalhoReal(Tipo tipo, std::string usuario, QProcessEnvironment opcoes = {});
    ~AreaDeTrabalhoReal();
    AreaDeTrabalhoReal(const AreaDeTrabalhoReal&) = delete;
    AreaDeTrabalhoReal& operator=(const AreaDeTrabalhoReal&) = delete;

    // Starts the desktop and waits until it is ready; why not, on failure.
    std::optional<std::string> iniciar();

    struct Saida {
        int codigo = -1;
        std::string texto;  // standard output and error
    };
    // Runs `comando` as the desktop's user inside its session, to its end.
    Saida rodar(const QStringList& comando, int limite = 60000) const;
    // The same in the background, logged to log/`nome`.log; its pid.
    long fundo(const QString& nome, const QStringList& comando) const;
    // What the desktop's log `nome` holds.
    std::string log(const QString& nome) const;

    // The bundle's executable, as the user reaches it, with Nembra's preferences (the welcome
    // window seen, no notices, `modo`) written in the user's home.
    QString nembra(const QString& modo);
    // Kills the user's processes whose command line names `programa`, as a crash of that service
    // would.
    void encerrar(const QString& programa) const;
    const std::filesystem::path& pasta() const { return pasta_; }
    const std::string& usuario() const { return usuario_; }

private:
    Tipo tipo_;
    std::string usuario_;
    QProcessEnvironment opcoes_;
    std::filesystem::path pasta_;
    bool usuarioFeito_ = false;
};

// A private system bus with the real systemd-logind and polkitd on it (the kit's sysbus.sh),
// whose polkit rule gives `usuarios` the inhibit rights of an active session.
class SistemaReal {
public:
    static std::optional<std::string> porQueNao();
    explicit SistemaReal(const QStringList& usuarios);
    ~SistemaReal();
    SistemaReal(const SistemaReal&) = delete;
    SistemaReal& operator=(const SistemaReal&) = delete;

    std::optional<std::string> iniciar();
    QString endereco() const;
    // Ends logind, as a crash or a stop of the service would.
    void pararLogind() const;

private:
    QStringList usuarios_;
    std::filesystem::path pasta_;
    bool iniciado_ = false;
};
