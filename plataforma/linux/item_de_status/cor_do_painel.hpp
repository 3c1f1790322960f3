// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace plataforma {

// Panels draw their own text in the application palette's text colour; the eye follows it
// wherever it is painted by us rather than tinted by the host.
inline QColor corDoPainel() { return QGuiApplication::palette().color(QPalette::WindowText); }

}  // namespace plataforma
