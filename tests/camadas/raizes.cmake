# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles one-line files with the very flags the build gives a file of each layer: what the layer
# may include must compile, an include of any layer it must not reach must fail.
file(READ ${COMANDOS} comandos)
string(JSON quantos LENGTH "${comandos}")
math(EXPR ultimo "${quantos} - 1")

function(comando_de fonte saida)
  foreach(i RANGE ${ultimo})
    string(JSON arquivo GET "${comandos}" ${i} file)
    if(arquivo STREQUAL "${FONTES}/${fonte}")
      string(JSON linha GET "${comandos}" ${i} command)
      separate_arguments(partes UNIX_COMMAND "${linha}")
      set(limpo "")
      set(pular FALSE)
      foreach(parte IN LISTS partes)
        if(pular)
          set(pular FALSE)
        elseif(parte STREQUAL "-o" OR parte STREQUAL "-c")
          set(pular TRUE)
        else()
          list(APPEND limpo "${parte}")
        endif()
      endforeach()
      set(${saida} "${limpo}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${fonte} is not in ${COMANDOS}")
endfunction()

file(MAKE_DIRECTORY ${TEMPORARIA})
set(falhas 0)
function(conferir camada fonte esperado)
  comando_de(${fonte} comando)
  foreach(cabecalho IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${camada}_${cabecalho}" nome)
    set(plantado ${TEMPORARIA}/${nome}.cpp)
    file(WRITE ${plantado} "#include \"${cabecalho}\"\n")
    execute_process(COMMAND ${comando} -fsyntax-only ${plantado}
      RESULT_VARIABLE resultado OUTPUT_QUIET ERROR_VARIABLE erro)
    if(esperado STREQUAL "compila" AND NOT resultado EQUAL 0)
      message(SEND_ERROR "${camada} should reach ${cabecalho}:\n${erro}")
    elseif(esperado STREQUAL "falha" AND resultado EQUAL 0)
      message(SEND_ERROR "${camada} reaches ${cabecalho}, which is not its to include")
    elseif(esperado STREQUAL "falha" AND NOT erro MATCHES "No such file")
      message(SEND_ERROR "${camada} including ${cabecalho} failed for another reason:\n${erro}")
    endif()
  endforeach()
endfunction()

set(adaptador "plataforma/linux/pacote/tarefas_linux.hpp")
set(programa "programas/sistema/sistema.hpp")
set(teste "tests/support/barramento_privado.hpp")

conferir(core core/juiz.cpp compila "core/estado.hpp")
conferir(core core/juiz.cpp falha "plataforma/energia.hpp" ${adaptador} "sorvkit/suporte.hpp"
  "app/controller/app_delegate.hpp" ${programa} ${teste})

conferir(portas plataforma/relogio.cpp compila "plataforma/energia.hpp" "core/estado.hpp")
conferir(portas plataforma/relogio.cpp falha ${adaptador} "sorvkit/suporte.hpp" "app/controller/app_delegate.hpp"
  ${programa})

conferir(adaptadores plataforma/linux/pacote/tarefas_linux.cpp compila ${adaptador} "plataforma/energia.hpp" "core/estado.hpp")
conferir(adaptadores plataforma/linux/pacote/tarefas_linux.cpp falha "sorvkit/suporte.hpp" "app/controller/app_delegate.hpp"
  ${programa})

conferir(sorvkit sorvkit/idioma.cpp compila "sorvkit/suporte.hpp" "plataforma/energia.hpp" "core/estado.hpp")
conferir(sorvkit sorvkit/idioma.cpp falha ${adaptador} "app/controller/app_delegate.hpp" ${programa})

conferir(app app/controller/app_delegate.cpp compila "app/menu/menu.hpp" "sorvkit/suporte.hpp" "plataforma/energia.hpp")
conferir(app app/controller/app_delegate.cpp falha ${adaptador} ${programa} ${teste})
