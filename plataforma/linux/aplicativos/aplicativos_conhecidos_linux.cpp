// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/aplicativos_conhecidos.hpp"

// Desktop-file IDs as distributions, Flathub and the Snap Store ship them.
namespace plataforma::AplicativosConhecidos {

// Supplies two constant tables of desktop-file IDs, one for a mail program and one for browsers,
// each built on its first call and returned by reference. One program takes several entries, since
// its ID varies with the packaging.
const std::vector<std::string_view>& mailDoSistema() {
    static const std::vector<std::string_view> ids{
        "thunderbird", "org.mozilla.Thunderbird", "net.thunderbird.Thunderbird", "thunderbird_thunderbird",
        "mozilla-thunderbird",
    };
    return ids;
}

const std::vector<std::string_view>& navegadores() {
    // The views own no text, so an entry must be a literal or other storage that outlives the
    // list. IDs are written without the ".desktop" suffix.
    static const std::vector<std::string_view> ids{
        "google-chrome", "google-chrome-beta", "google-chrome-unstable", "com.google.Chrome",
        "chromium", "chromium-browser", "org.chromium.Chromium", "chromium_chromium",
        "firefox", "firefox-esr", "org.mozilla.firefox", "firefox_firefox",
        "microsoft-edge", "microsoft-edge-beta", "microsoft-edge-dev", "com.microsoft.Edge",
        "brave-browser", "com.brave.Browser", "brave_brave",
        "vivaldi-stable", "com.vivaldi.Vivaldi",
        "opera", "com.opera.Opera", "opera_opera",
    };
    return ids;
}

}  // namespace plataforma::AplicativosConhecidos
