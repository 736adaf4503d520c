# Checks that every #include "…" under app/ follows the layers of the
# application library, and names file and line of each one that does not.
#
#   cmake -DAPP_DIR=<source>/app -P scripts/check-layers.cmake
#
# The layers, by folder under app/:
#   base                    Qt Core only
#   core                    base
#   platform                core, base
#   ui                      base
#   <feature>/domain        core, base, other features' domains (no cycle)
#   <feature>/views         ui, core, base, its own and other features' domains
#   shell                   everything
# A feature is a folder under app/ with a domain/ or views/ folder.

cmake_minimum_required(VERSION 3.25)

if(NOT APP_DIR)
  get_filename_component(APP_DIR "${CMAKE_CURRENT_LIST_DIR}/../app" ABSOLUTE)
endif()
if(NOT IS_DIRECTORY "${APP_DIR}")
  message(FATAL_ERROR "check-layers: no application folder at ${APP_DIR}")
endif()

set(plain_layers base core platform ui shell)
# Who may include whom, for the layers that are not features.
set(allowed_base base)
set(allowed_core base core)
set(allowed_platform base core platform)
set(allowed_ui base ui)

# The features: folders holding domain/ or views/.
set(features "")
file(GLOB children RELATIVE "${APP_DIR}" "${APP_DIR}/*")
foreach(child IN LISTS children)
  if(IS_DIRECTORY "${APP_DIR}/${child}/domain" OR IS_DIRECTORY "${APP_DIR}/${child}/views")
    list(APPEND features "${child}")
  endif()
endforeach()

# The layer of a path relative to app/ ("timer/views/x.h" is timer/views),
# empty for a path outside every layer.
function(layer_of path out)
  string(REPLACE "/" ";" parts "${path}")
  list(LENGTH parts count)
  list(GET parts 0 first)
  set(result "")
  if(first IN_LIST plain_layers)
    set(result "${first}")
  elseif(first IN_LIST features AND count GREATER 2)
    list(GET parts 1 second)
    if(second STREQUAL "domain" OR second STREQUAL "views")
      set(result "${first}/${second}")
    endif()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(is_allowed from to out)
  set(ok FALSE)
  if(from STREQUAL "shell" OR from STREQUAL to)
    set(ok TRUE)
  elseif(from MATCHES "^([^/]+)/domain$")
    if(to STREQUAL "core" OR to STREQUAL "base" OR to MATCHES "/domain$")
      set(ok TRUE)
    endif()
  elseif(from MATCHES "^([^/]+)/views$")
    if(to STREQUAL "ui" OR to STREQUAL "core" OR to STREQUAL "base" OR to MATCHES "/domain$")
      set(ok TRUE)
    endif()
  elseif(DEFINED allowed_${from})
    if(to IN_LIST allowed_${from})
      set(ok TRUE)
    endif()
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${APP_DIR}" "${APP_DIR}/*.h" "${APP_DIR}/*.cpp")
list(SORT sources)
set(failures 0)
set(domain_edges "")
foreach(source IN LISTS sources)
  layer_of("${source}" from)
  if(from STREQUAL "")
    continue()
  endif()
  file(STRINGS "${APP_DIR}/${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    layer_of("${target}" to)
    if(to STREQUAL "")
      continue()  # generated files (.moc) and headers from outside app/
    endif()
    is_allowed("${from}" "${to}" ok)
    if(NOT ok)
      message("app/${source}:${number}: ${from} may not include ${to} (\"${target}\")")
      math(EXPR failures "${failures} + 1")
    elseif(from MATCHES "^([^/]+)/domain$" AND to MATCHES "^([^/]+)/domain$" AND NOT from STREQUAL to)
      list(APPEND domain_edges "${from}>${to}>app/${source}:${number}")
    endif()
  endforeach()
endforeach()

# Domains may use each other, but never round a circle.
list(REMOVE_DUPLICATES domain_edges)
foreach(edge IN LISTS domain_edges)
  string(REPLACE ">" ";" parts "${edge}")
  list(GET parts 0 start)
  list(GET parts 1 next)
  list(GET parts 2 where)
  # Everything reachable from `next`; a circle when it reaches `start`.
  set(reached "${next}")
  set(queue "${next}")
  while(queue)
    list(POP_FRONT queue current)
    foreach(other IN LISTS domain_edges)
      string(REPLACE ">" ";" o "${other}")
      list(GET o 0 a)
      list(GET o 1 b)
      if(a STREQUAL current AND NOT b IN_LIST reached)
        list(APPEND reached "${b}")
        list(APPEND queue "${b}")
      endif()
    endforeach()
  endwhile()
  if(start IN_LIST reached)
    message("${where}: ${start} includes ${next}, which leads back to ${start}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "check-layers: ${failures} include(s) across the layers")
endif()
list(LENGTH sources count)
message(STATUS "check-layers: ${count} files follow the layers")
