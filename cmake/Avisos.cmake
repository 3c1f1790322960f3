# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler warnings for our own targets only; third-party headers come in as system. As errors
# where we build to check (scripts/test, CI), not where others build us with their own compiler
# (a distribution's package), whose new warnings must not stop the build.
option(NEMBRA_WERROR "Treat compiler warnings as errors" OFF)
function(nembra_warnings alvo)
  target_compile_options(${alvo} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${NEMBRA_WERROR}>:-Werror>)
endfunction()
