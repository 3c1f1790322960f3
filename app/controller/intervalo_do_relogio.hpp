// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lumora {

// Seconds until the next tick of a timed session with `restante` seconds left: the next whole
// minute of the remaining time, or every second in the last minute; never under 0.05 s.
double intervaloDoRelogio(double restante);

}  // namespace lumora
