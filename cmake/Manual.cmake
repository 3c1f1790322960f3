# SPDX-License-Identifier: GPL-3.0-or-later
# The man page, made at build time by help2man from the built program's own `--help` and
# `--version`, in English, so the two never say different things. The program runs with a
# configuration folder of its own, whose only preference is the interface language, English
# (help2man sets the C locale for what it runs), and with no session bus: only its help is asked.
# Included from app/, where the program's target is.
find_program(NEMBRA_HELP2MAN help2man REQUIRED)
set(NEMBRA_MANUAL_H2M ${PROJECT_SOURCE_DIR}/resources/linux/nembra.h2m)
set(configuracaoDoManual ${PROJECT_BINARY_DIR}/manual/configuracao)
file(WRITE ${configuracaoDoManual}/com.sorvane.nembra.plist
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
  "<plist version=\"1.0\"><dict><key>AppleLanguages</key><array><string>en</string></array></dict></plist>\n")
add_custom_command(
  OUTPUT ${NEMBRA_MANUAL}
  COMMAND ${CMAKE_COMMAND} -E env
          XDG_CONFIG_HOME=${configuracaoDoManual} DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
          ASAN_OPTIONS=detect_leaks=0
          ${NEMBRA_HELP2MAN} --no-info --include=${NEMBRA_MANUAL_H2M} --output=${NEMBRA_MANUAL} $<TARGET_FILE:Nembra>
  DEPENDS Nembra Nembra_lrelease ${NEMBRA_MANUAL_H2M} ${NEMBRA_BUNDLE_DIR}/Contents/Info.plist
  COMMENT "Writing the man page from the program's --help"
  VERBATIM)
add_custom_target(Manual ALL DEPENDS ${NEMBRA_MANUAL})
