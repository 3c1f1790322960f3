# SPDX-License-Identifier: GPL-3.0-or-later
# Each layer's include root holds only what that layer may include: links to its own folder and,
# through the libraries it links, to the layers below it. An include of any other layer then fails
# to compile, instead of waiting for a reviewer to notice it.

# `alvo` publishes `pasta` (a folder of the source tree) as `nome` under its own include root.
function(nembra_raiz alvo nome pasta)
  set(raiz ${CMAKE_BINARY_DIR}/raizes/${alvo})
  get_filename_component(acima ${raiz}/${nome} DIRECTORY)
  file(MAKE_DIRECTORY ${acima})
  file(CREATE_LINK ${pasta} ${raiz}/${nome} SYMBOLIC)
  target_include_directories(${alvo} PUBLIC ${raiz})
endfunction()

# `alvo` publishes only the headers directly inside `pasta`, not its subfolders, as `nome`/…
function(nembra_raiz_rasa alvo nome pasta)
  set(raiz ${CMAKE_BINARY_DIR}/raizes/${alvo})
  file(REMOVE_RECURSE ${raiz}/${nome})
  file(MAKE_DIRECTORY ${raiz}/${nome})
  file(GLOB cabecalhos CONFIGURE_DEPENDS ${pasta}/*.hpp)
  foreach(cabecalho IN LISTS cabecalhos)
    get_filename_component(arquivo ${cabecalho} NAME)
    file(CREATE_LINK ${cabecalho} ${raiz}/${nome}/${arquivo} SYMBOLIC)
  endforeach()
  target_include_directories(${alvo} PUBLIC ${raiz})
endfunction()
