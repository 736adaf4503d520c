# When the set of sources of a target changes, make AUTOMOC look at every file
# again: an incremental build can otherwise miss the moc output of a new
# header or of a new .cpp that includes its own .moc.
function(velorane_automoc_rescan target sources)
  string(SHA1 hash "${sources}")
  set(cache_var "VELORANE_AUTOMOC_HASH_${target}")
  if(NOT hash STREQUAL "${${cache_var}}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    file(GLOB parse_caches "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_autogen.dir/ParseCache.txt")
    if(parse_caches)
      file(REMOVE ${parse_caches})
    endif()
    set(${cache_var} "${hash}" CACHE INTERNAL "")
  endif()
endfunction()
