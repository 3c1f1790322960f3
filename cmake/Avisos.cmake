# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler warnings as errors for our own targets only; third-party headers come in as system.
function(nembra_warnings alvo)
  target_compile_options(${alvo} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
