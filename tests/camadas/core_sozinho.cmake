# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds the core from its own folder, as its own project.
file(REMOVE_RECURSE ${SAIDA})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${FONTES} -B ${SAIDA} -G ${GERADOR} RESULT_VARIABLE resultado)
if(NOT resultado EQUAL 0)
  message(FATAL_ERROR "the core alone does not configure")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${SAIDA} RESULT_VARIABLE resultado)
if(NOT resultado EQUAL 0)
  message(FATAL_ERROR "the core alone does not build")
endif()
