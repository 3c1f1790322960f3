# SPDX-License-Identifier: GPL-3.0-or-later
# Builds files into the program as Base64 text: `saida` becomes a header with one constant per
# "nome=arquivo" entry, in `namespace`, remade whenever one of the files changes.
function(nembra_embutir_base64 saida namespace comentario)
  set(arquivos "")
  foreach(par IN LISTS ARGN)
    string(REGEX REPLACE "^[^=]*=" "" arquivo "${par}")
    list(APPEND arquivos ${arquivo})
  endforeach()
  add_custom_command(
    OUTPUT ${saida}
    COMMAND ${CMAKE_COMMAND} -DSAIDA=${saida} -DNAMESPACE=${namespace} "-DENTRADAS=${ARGN}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbutirBase64.cmake
    DEPENDS ${arquivos} ${PROJECT_SOURCE_DIR}/cmake/EmbutirBase64.cmake
    COMMENT "${comentario}"
    VERBATIM)
endfunction()
