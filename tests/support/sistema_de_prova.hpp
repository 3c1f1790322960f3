// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hands SorvKit the Linux adapters for its main-bundle functions, as the program's entry does,
// but leaves the log on stderr: a test never writes to the user's journal.
void entregarSistemaDeProva();
