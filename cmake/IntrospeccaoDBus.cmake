# SPDX-License-Identifier: GPL-3.0-or-later
# A D-Bus interface's XML as the introspection its Qt adaptor hands out: `saida` becomes a header
# defining `macro` as the XML's <interface> element, comments and blank lines left out, as one C
# string for Q_CLASSINFO("D-Bus Introspection", ...). Made at configure time, and made again
# whenever the XML changes, so moc always finds it.
function(nembra_introspeccao_dbus xml saida macro)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${xml})
  file(READ ${xml} texto)
  while(TRUE)
    string(FIND "${texto}" "<!--" inicio)
    if(inicio EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${texto}" 0 ${inicio} antes)
    string(SUBSTRING "${texto}" ${inicio} -1 resto)
    string(FIND "${resto}" "-->" fim)
    if(fim EQUAL -1)
      message(FATAL_ERROR "${xml}: a comment is not closed")
    endif()
    math(EXPR fim "${fim} + 3")
    string(SUBSTRING "${resto}" ${fim} -1 depois)
    set(texto "${antes}${depois}")
  endwhile()
  string(FIND "${texto}" "<interface " inicio)
  string(FIND "${texto}" "</interface>" fim)
  if(inicio EQUAL -1 OR fim EQUAL -1)
    message(FATAL_ERROR "${xml}: no <interface> element")
  endif()
  # From the start of its line, so the element keeps its indentation.
  string(SUBSTRING "${texto}" 0 ${inicio} antes)
  string(FIND "${antes}" "\n" linha REVERSE)
  math(EXPR inicio "${linha} + 1")
  math(EXPR tamanho "${fim} + 12 - ${inicio}")
  string(SUBSTRING "${texto}" ${inicio} ${tamanho} interface)
  string(REGEX REPLACE "\n[ \t]*(\n[ \t]*)*\n" "\n" interface "${interface}")
  string(REPLACE "\\" "\\\\" interface "${interface}")
  string(REPLACE "\"" "\\\"" interface "${interface}")
  string(REPLACE "\n" "\\n" interface "${interface}")
  file(RELATIVE_PATH origem ${PROJECT_SOURCE_DIR} ${xml})
  file(CONFIGURE OUTPUT ${saida} CONTENT
    "// Made from ${origem} by cmake/IntrospeccaoDBus.cmake; not to be edited.\n#pragma once\n#define ${macro} \"${interface}\\n\"\n"
    @ONLY)
endfunction()
