# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` for a distribution's package (NEMBRA_INSTALAR_NO_SISTEMA), under
# CMAKE_INSTALL_PREFIX: the bundle intact in lib/nembra (it finds its resources relative to
# itself), the command bin/nembra leading to its light command (which hands starts over to its
# executable), and what desktops read from share/: the launcher's entry and its bus activation
# file, the control interface's XML, the icons, the AppStream metadata, the man page.
# Included from app/, where the bundle's targets are.
include(GNUInstallDirs)

set(identificador com.sorvane.nembra)
set(pastaDoPacote ${CMAKE_INSTALL_PREFIX}/lib/nembra)
set(pacoteInstalado ${pastaDoPacote}/Nembra.app)
set(sistema ${PROJECT_BINARY_DIR}/sistema)

# The two launcher files, written by the same writer as a user's install.
set(entrada ${sistema}/applications/${identificador}.desktop)
set(servico ${sistema}/dbus-1/services/${identificador}.service)
add_custom_command(
  OUTPUT ${entrada} ${servico}
  COMMAND nembra-instalar entradas-do-sistema ${NEMBRA_BUNDLE_DIR} ${pacoteInstalado} ${NEMBRA_COMANDO} ${sistema}
  DEPENDS nembra-instalar Nembra ${NEMBRA_BUNDLE_DIR}/Contents/Info.plist
  COMMENT "Writing the launcher's entries of the installed bundle"
  VERBATIM)

# The launcher's icon at the sizes panels and menus ask for, drawn from the bundle's SVG.
set(iconesPng "")
foreach(lado 16 22 24 32 48 64 128 256)
  set(png ${sistema}/icons/${lado}x${lado}/${identificador}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${sistema}/icons/${lado}x${lado}
    COMMAND ${NEMBRA_FERRAMENTA} $<TARGET_FILE:nembra-desenhar-icones> png ${NEMBRA_ICONE_DO_APP} ${lado} ${png}
    DEPENDS nembra-desenhar-icones ${NEMBRA_ICONE_DO_APP}
    VERBATIM)
  list(APPEND iconesPng ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lado}x${lado}/apps)
endforeach()

set(metainfo ${sistema}/${identificador}.metainfo.xml)
# The release's date: SOURCE_DATE_EPOCH when the package build gives one (the changelog's), so
# the same source gives the same file.
string(TIMESTAMP NEMBRA_DATA_DA_VERSAO "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/${identificador}.metainfo.xml.in ${metainfo} @ONLY)

add_custom_target(InstalacaoDoSistema ALL DEPENDS ${entrada} ${servico} ${iconesPng})

install(DIRECTORY ${NEMBRA_BUNDLE_DIR} DESTINATION ${pastaDoPacote} PATTERN MacOS EXCLUDE)
install(TARGETS Nembra nembra-comando RUNTIME DESTINATION ${pacoteInstalado}/Contents/MacOS)
# The command is the light one: verbs answered without loading the application.
get_filename_component(pastaDoComando ${NEMBRA_COMANDO} DIRECTORY)
file(RELATIVE_PATH alvo ${pastaDoComando} ${pacoteInstalado}/Contents/MacOS/nembra-comando)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${pastaDoComando}\")
  file(CREATE_LINK \"${alvo}\" \"\$ENV{DESTDIR}${NEMBRA_COMANDO}\" SYMBOLIC)
")
install(FILES ${entrada} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${servico} DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/services)
# The control interface's definition, where bus tools and other programs look interfaces up.
install(FILES ${NEMBRA_INTERFACE_DO_CONTROLE} DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces)
install(FILES ${NEMBRA_ICONE_DO_APP} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The status item's eyes, where hosts that ignore the item's own icon theme look its names up.
install(DIRECTORY ${NEMBRA_TEMA_DE_ICONES}/scalable/status/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/status)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${NEMBRA_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
