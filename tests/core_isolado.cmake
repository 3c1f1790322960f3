# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file of the core includes a Qt, POSIX I/O or clock header.
file(GLOB_RECURSE arquivos "${CORE}/*.hpp" "${CORE}/*.cpp")
set(proibidos "Q[A-Za-z]+|unistd\\.h|fcntl\\.h|sys/[a-z_]+\\.h|cstdio|stdio\\.h|fstream|iostream|filesystem|chrono|ctime|time\\.h")
foreach(arquivo IN LISTS arquivos)
  file(STRINGS "${arquivo}" linhas REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${proibidos})[>\"]")
  if(linhas)
    message(SEND_ERROR "${arquivo}: ${linhas}")
  endif()
endforeach()
