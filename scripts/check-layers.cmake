# Checks that every #include under app/ follows the layers of the application
# library, and names file and line of each one that does not.
#
#   cmake -DAPP_DIR=<source>/app -P scripts/check-layers.cmake
#
# Every form is read: "…" and <…>, a path from app/ ("core/x.h") or from
# the including file's folder ("x.h", "../core/x.h"), resolved as the compiler
# resolves it (the including file's folder first for "…", then app/); an
# include that names no file under app/ (Qt, the standard library, generated
# files) is outside the layers. Together with the rules below this proves
# what a separate include path per target would: each layer reaches only its
# own folder and what it may use.
#
# The layers, by folder under app/:
#   base                    Qt Core only
#   core                    base
#   platform                core, base
#   ui                      base
#   <feature>/domain        core, base, the domains its velorane_feature() line
#                           in app/CMakeLists.txt declares (DOMAINS), no cycle
#   <feature>/views         ui, base, its own domain and the declared ones, and
#                           of the core only the session, connectivity,
#                           navigation and the app-wide services listed in
#                           views_core below: never the REST client, the store
#                           or the outbox (the feature's domain calls those)
#   shell                   everything
# A feature is a folder under app/ with a domain/ or views/ folder, and has a
# velorane_feature() line.

cmake_minimum_required(VERSION 3.25)

if(NOT APP_DIR)
  get_filename_component(APP_DIR "${CMAKE_CURRENT_LIST_DIR}/../app" ABSOLUTE)
endif()
if(NOT IS_DIRECTORY "${APP_DIR}")
  message(FATAL_ERROR "check-layers: no application folder at ${APP_DIR}")
endif()
get_filename_component(APP_DIR "${APP_DIR}" ABSOLUTE)

set(plain_layers base core platform ui shell)
# Who may include whom, for the layers that are not features.
set(allowed_base base)
set(allowed_core base core)
set(allowed_platform base core platform)
set(allowed_ui base ui)

# What views may include of the core: the session, connectivity, navigation,
# and the services the whole frame shares (flags, theme, notifications,
# announcement and update prompts, the platform's launchers). Not the REST
# client (api_client.h, http.h), the store (local_storage_service.h), the
# outbox (sync_service.h, sync_action.h, pending_overlay.h, local_id_kinds.h)
# nor anything added to the core later without being listed here.
set(views_core
  core/auth_service.h core/user_profile.h
  core/connectivity_service.h
  core/navigation_service.h core/screen_catalogue.h core/link_targets.h
  core/feature_flag_service.h core/theme_controller.h
  core/notifications_service.h core/app_notification.h
  core/popup_service.h core/app_update_service.h
  core/url_launcher.h core/image_picker.h core/speech_recognition.h)

# What views never name, even when a domain's header brings it in.
set(views_never "ApiClient|ApiException|LocalStorageService|PreferencesStore|SyncService")

# The features: folders holding domain/ or views/.
set(features "")
file(GLOB children RELATIVE "${APP_DIR}" "${APP_DIR}/*")
foreach(child IN LISTS children)
  if(IS_DIRECTORY "${APP_DIR}/${child}/domain" OR IS_DIRECTORY "${APP_DIR}/${child}/views")
    list(APPEND features "${child}")
  endif()
endforeach()

# The lines of a file as a list, one element per line whatever they hold
# (file(STRINGS) would join the lines between an unbalanced "[" and its "]").
function(read_lines path out)
  file(READ "${path}" text)
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(failures 0)

# The domains each feature declares: velorane_feature(<name> DOMAINS a b …)
# in app/CMakeLists.txt, comments left out.
set(declared_features "")
if(EXISTS "${APP_DIR}/CMakeLists.txt")
  read_lines("${APP_DIR}/CMakeLists.txt" cmake_lines)
  set(cmake_text "")
  foreach(line IN LISTS cmake_lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(APPEND cmake_text " ${line}")
  endforeach()
  string(REGEX MATCHALL "velorane_feature[ \t]*\\([^)]*\\)" calls "${cmake_text}")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE "^velorane_feature[ \t]*\\(([^)]*)\\)$" "\\1" arguments "${call}")
    string(STRIP "${arguments}" arguments)
    if(arguments STREQUAL "")
      continue()
    endif()
    separate_arguments(arguments UNIX_COMMAND "${arguments}")
    list(POP_FRONT arguments name)
    list(APPEND declared_features "${name}")
    set(domains_of_${name} "")
    set(reading FALSE)
    foreach(argument IN LISTS arguments)
      if(argument STREQUAL "DOMAINS")
        set(reading TRUE)
      elseif(reading)
        list(APPEND domains_of_${name} "${argument}")
      endif()
    endforeach()
  endforeach()
endif()
foreach(feature IN LISTS features)
  if(NOT feature IN_LIST declared_features)
    message("app/${feature}: a feature folder without a velorane_feature(${feature}) line in app/CMakeLists.txt")
    math(EXPR failures "${failures} + 1")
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

# The file under app/ (relative to it) that `name` names when included from
# `folder` (absolute), or empty when it names none.
function(resolve name quoted folder out)
  set(result "")
  set(bases "${APP_DIR}")
  if(quoted)
    set(bases "${folder}" "${APP_DIR}")
  endif()
  foreach(base IN LISTS bases)
    get_filename_component(candidate "${name}" ABSOLUTE BASE_DIR "${base}")
    if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
      file(RELATIVE_PATH relative "${APP_DIR}" "${candidate}")
      if(NOT relative MATCHES "^\\.\\./")
        set(result "${relative}")
      endif()
      break()
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Empty when `from` may include `target` (in layer `to`), else why not.
function(refusal from to target out)
  set(why "")
  if(from STREQUAL "shell" OR from STREQUAL to)
    # allowed
  elseif(from MATCHES "^([^/]+)/(domain|views)$")
    set(feature "${CMAKE_MATCH_1}")
    set(kind "${CMAKE_MATCH_2}")
    if(to STREQUAL "base" OR (kind STREQUAL "domain" AND to STREQUAL "core") OR (kind STREQUAL "views" AND to STREQUAL "ui"))
      # allowed
    elseif(kind STREQUAL "views" AND to STREQUAL "core")
      if(NOT target IN_LIST views_core)
        set(why "views use the core for the session, connectivity and navigation only (the feature's domain calls the REST client, the store and the outbox)")
      endif()
    elseif(to MATCHES "^([^/]+)/domain$")
      set(other "${CMAKE_MATCH_1}")
      if(NOT other STREQUAL feature AND NOT other IN_LIST domains_of_${feature})
        set(why "app/CMakeLists.txt does not declare it: velorane_feature(${feature} DOMAINS … ${other})")
      endif()
    else()
      set(why "not one of its layers")
    endif()
  elseif(DEFINED allowed_${from})
    if(NOT to IN_LIST allowed_${from})
      set(why "not one of its layers")
    endif()
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${APP_DIR}" "${APP_DIR}/*.h" "${APP_DIR}/*.cpp")
list(SORT sources)
set(domain_edges "")
foreach(source IN LISTS sources)
  layer_of("${source}" from)
  if(from STREQUAL "")
    continue()
  endif()
  get_filename_component(folder "${APP_DIR}/${source}" DIRECTORY)
  read_lines("${APP_DIR}/${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(from MATCHES "/views$" AND NOT line MATCHES "^[ \t]*//" AND line MATCHES "(^|[^A-Za-z0-9_])(${views_never})([^A-Za-z0-9_]|$)")
      message("app/${source}:${number}: ${from} names ${CMAKE_MATCH_2}: views use the core for the session, connectivity and navigation only (the feature's domain calls the REST client, the store and the outbox)")
      math(EXPR failures "${failures} + 1")
    endif()
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(quoted TRUE)
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      set(quoted FALSE)
    else()
      continue()
    endif()
    set(written "${CMAKE_MATCH_1}")
    resolve("${written}" ${quoted} "${folder}" target)
    if(target STREQUAL "")
      continue()  # Qt, the standard library, generated files
    endif()
    layer_of("${target}" to)
    if(to STREQUAL "")
      continue()  # resources and other files outside the layers
    endif()
    refusal("${from}" "${to}" "${target}" why)
    if(NOT why STREQUAL "")
      message("app/${source}:${number}: ${from} may not include ${target} (${line}): ${why}")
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
  message(FATAL_ERROR "check-layers: ${failures} place(s) across the layers")
endif()
list(LENGTH sources count)
message(STATUS "check-layers: ${count} files follow the layers")
