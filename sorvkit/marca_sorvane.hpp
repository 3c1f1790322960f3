// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The maker's wordmark, drawn from vector data built into the program.
namespace sorvkit::MarcaSorvane {

// Width over height of both images.
inline constexpr double proporcao = 4.387;

// For light backgrounds: the word in #0B0B0C.
const QIcon& clara();
// For dark backgrounds: the word in #EDEBE6.
const QIcon& negativa();

}  // namespace sorvkit::MarcaSorvane
