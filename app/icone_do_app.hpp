// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIcon>

// The application's own icon (resources/icons/com.sorvane.nembra.svg, the launcher's), built into
// the program and drawn at any size without an SVG library.
namespace lumora::IconeDoApp {

const QByteArray& documento();

// The icon of every window and of the menu's header. The document is built in: one that cannot
// be read stops the program.
QIcon icone();

}  // namespace lumora::IconeDoApp
