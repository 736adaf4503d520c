# Unity builds: each target's sources are compiled in batches, one
# translation unit per batch (the sources of a batch are #included, in name
# order, into one generated file). The headers and the templates they
# instantiate (JSON, coroutines, tests) are then compiled once per batch
# instead of once per source, which cuts the cold build by about half.
#
# velorane_layer(), velorane_feature() and the test folders turn it on for
# what they add; a target of its own calls velorane_unity(<target>).
#
# What a batch shares, every source of the target must keep apart: two
# sources of one target may not both define the same name at file scope,
# even in an anonymous namespace, nor leave a `using namespace` or a macro
# behind. Give file-local helpers names of their own (or move a helper two
# sources share into a header), and #undef a macro at the end of the source
# that defines it. -DVELORANE_UNITY_BATCH_SIZE=0 puts each target's sources
# into a single batch: a build with it finds every clash at once.

option(VELORANE_UNITY_BUILD "Compile each target's sources in batches" ON)
set(VELORANE_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch (0: all of a target's in one)")

function(velorane_unity target)
  if(NOT VELORANE_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_MODE BATCH
    UNITY_BUILD_BATCH_SIZE ${VELORANE_UNITY_BATCH_SIZE})
  # GCC takes a source included into the batch for a header and warns about
  # types of its anonymous namespace used by a test's class.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
