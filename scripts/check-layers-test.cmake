# Runs scripts/check-layers.cmake over a small application tree that breaks
# each rule once, and fails unless it names exactly those places.
#
#   cmake -DWORK_DIR=<scratch folder> -P scripts/check-layers-test.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT WORK_DIR)
  message(FATAL_ERROR "check-layers-test: WORK_DIR is not set")
endif()
set(app "${WORK_DIR}/app")
file(REMOVE_RECURSE "${app}")

function(put path text)
  file(WRITE "${app}/${path}" "${text}")
endfunction()

put(CMakeLists.txt "# velorane_feature(b DOMAINS a) in a comment declares nothing
velorane_feature(a)
velorane_feature(b)
velorane_feature(c
  DOMAINS b)
")
put(base/json.h "#pragma once\n")
put(core/api_client.h "#pragma once\n")
put(core/sync_service.h "#pragma once\n")
put(core/auth_service.h "#pragma once\n")
put(core/local_storage_service.h "#pragma once\n")
put(ui/kit.h "#pragma once\n")
put(ui/kit.cpp "#include \"kit.h\"
#include <QWidget>
#include <core/api_client.h>
int x[] = {1,
  2];
#include \"../core/sync_service.h\"
#include \"base/json.h\"
")
put(a/domain/a.h "#pragma once\n#include \"b/domain/b.h\"\n")
put(b/domain/b.h "#pragma once\n#include \"core/api_client.h\"\n")
put(c/domain/c.h "#pragma once\n#include \"../../b/domain/b.h\"\n")
put(a/views/screen.cpp "#include \"a/domain/a.h\"
#include \"core/auth_service.h\"
#include \"core/local_storage_service.h\"
// SyncService is named in a comment only
void f() { SyncService::instance(); }
#include \"c/domain/c.h\"
#include \"ui/kit.h\"
")
put(shell/all.cpp "#include \"a/views/screen.cpp\"\n#include \"core/api_client.h\"\n")
put(d/domain/d.h "#pragma once\n")

execute_process(
  COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${app} -P ${CMAKE_CURRENT_LIST_DIR}/check-layers.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE ";" "," report "${out}${err}")

set(expected
  "app/d: a feature folder without a velorane_feature(d) line"
  "app/ui/kit.cpp:3: ui may not include core/api_client.h"
  "app/ui/kit.cpp:6: ui may not include core/sync_service.h"
  "app/a/domain/a.h:2: a/domain may not include b/domain/b.h"
  "app/a/views/screen.cpp:3: a/views may not include core/local_storage_service.h"
  "app/a/views/screen.cpp:5: a/views names SyncService"
  "app/a/views/screen.cpp:6: a/views may not include c/domain/c.h")
set(problems "")
foreach(line IN LISTS expected)
  string(FIND "${report}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND problems "\n  not reported: ${line}")
  endif()
endforeach()
string(REGEX MATCHALL "\napp/[^\n]*" reported "\n${report}")
list(LENGTH reported count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  string(APPEND problems "\n  ${count} places reported, ${wanted} expected")
endif()
if(result EQUAL 0)
  string(APPEND problems "\n  the check passed")
endif()
if(NOT problems STREQUAL "")
  message(FATAL_ERROR "check-layers-test:${problems}\n--- the check said:\n${report}")
endif()
message(STATUS "check-layers-test: every broken rule named at its line")
