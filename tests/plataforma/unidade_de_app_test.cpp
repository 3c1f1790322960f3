// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "plataforma/linux/aplicativos/unidade_de_app.hpp"

namespace U = plataforma::UnidadeDeApp;
using Lista = std::vector<std::string>;

// daCgroup has three outcomes that callers must tell apart: a unit name, an empty string, and
// nullopt. The "0::" line decides which, wherever it stands in the text.
TEST(UnidadeDeApp, UnitIsTheLastComponentOfTheUnifiedLine) {
    EXPECT_EQ(U::daCgroup("0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                          "app-gnome-org.gnome.Terminal-4242.scope\n"),
              "app-gnome-org.gnome.Terminal-4242.scope");
    // Hybrid hierarchies list the v1 controllers first.
    EXPECT_EQ(U::daCgroup("12:pids:/user.slice\n1:name=systemd:/user.slice/x.scope\n0::/user.slice/y.scope\n"),
              "y.scope");
    // The unified line exists but its path is the root, which has no last component, so the result
    // is an empty string and not nullopt.
    EXPECT_EQ(U::daCgroup("0::/\n"), "");
    // b.scope looks like a unit, but it stands on a v1 controller line and so does not count.
    EXPECT_EQ(U::daCgroup("3:cpu:/a/b.scope\n"), std::nullopt);
    EXPECT_EQ(U::daCgroup(""), std::nullopt);
}

// Lists compare element by element, so the order of the candidates is part of the contract. For
// app-gnome-org.gnome.Terminal-4242.scope the suffix and the "-4242" go first; then the ID without
// the "gnome-" prefix comes before the one that keeps it. Names that yield no ID give an empty
// list.
TEST(UnidadeDeApp, ApplicationIdsFromUnitNames) {
    const std::vector<std::pair<const char*, Lista>> casos{
        {"app-gnome-org.gnome.Terminal-4242.scope", {"org.gnome.Terminal", "gnome-org.gnome.Terminal"}},
        {"app-org.gnome.Evince-12345.scope", {"org.gnome.Evince"}},
        {"app-gnome-org.example.Editor\\x2dPro-99.scope", {"org.example.Editor-Pro", "gnome-org.example.Editor-Pro"}},
        {"app-KDE-org.kde.okular@12345.service", {"org.kde.okular", "KDE-org.kde.okular"}},
        {"app-org.kde.amarok.service", {"org.kde.amarok"}},
        {"app-flatpak-org.telegram.desktop@12345.service", {"org.telegram.desktop", "flatpak-org.telegram.desktop"}},
        {"app-flatpak-org.gimp.GIMP-98765.scope", {"org.gimp.GIMP", "flatpak-org.gimp.GIMP"}},
        {"app-org.gnome.Evolution\\x2dalarm\\x2dnotify@autostart.service", {"org.gnome.Evolution-alarm-notify"}},
        // A launcher that left the dashes of the ID unescaped.
        {"app-gnome-google-chrome-3101.scope", {"chrome", "gnome-google-chrome", "google-chrome"}},
        {"app-\\x41pp-1.scope", {"App"}},
        {"app-.scope", {}},
        {"app--1.scope", {}},
        {"app-foo.slice", {}},
        {"session-2.scope", {}},
        {"vte-spawn-0a1b2c3d.scope", {}},
        {"dbus-:1.2-org.gnome.Nautilus@0.service", {}},
        {"init.scope", {}},
    };
    for (const auto& [unidade, esperado] : casos) EXPECT_EQ(U::candidatos(unidade), esperado) << unidade;
}

// \x2d becomes "-" and \x2F becomes "/", so hex digits of either case count. An escape cut short,
// one with non-hex digits and a lone final backslash stay as they were written.
TEST(UnidadeDeApp, UnescapesOnlyWellFormedHexEscapes) {
    EXPECT_EQ(U::desescapar("a\\x2db\\x2Fc"), "a-b/c");
    EXPECT_EQ(U::desescapar("a\\x2"), "a\\x2");
    EXPECT_EQ(U::desescapar("a\\xzz\\"), "a\\xzz\\");
}
