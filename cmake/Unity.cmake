# Unity builds: each target's sources are compiled in batches, one
# translation unit per batch (the sources of a batch are #included, in name
# order, into one generated file). The headers and the templates they
# instantiate (JSON, coroutines, tests) are then compiled once per batch
# instead of once per source, which cuts the cold build by about half.
#
# A batch has a fixed cost of its own whatever it holds (the precompiled
# header read, every template its sources share instantiated and compiled
# again): a test batch of eight sources takes 22 s, one of sixteen 32 s. So a
# target's sources go into as few batches as hold at most
# VELORANE_UNITY_BATCH_SIZE sources each, evenly filled: nine sources are one
# batch of nine, not eight and one; twenty are two of ten.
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
set(VELORANE_UNITY_BATCH_SIZE 16 CACHE STRING "Most sources in one unity batch (0: all of a target's in one)")
# Build folders configured when batches held eight move to the new default,
# so that every build of the tree compiles the same batches (and shares them
# through the compiler cache).
if(NOT VELORANE_UNITY_BATCHES_BALANCED)
  if(VELORANE_UNITY_BATCH_SIZE STREQUAL "8")
    set_property(CACHE VELORANE_UNITY_BATCH_SIZE PROPERTY VALUE 16)
  endif()
  set(VELORANE_UNITY_BATCHES_BALANCED ON CACHE INTERNAL "")
endif()

function(velorane_unity target)
  if(NOT VELORANE_UNITY_BUILD)
    return()
  endif()
  # The sources the target has so far (one added later, such as a generated
  # source, is left out of the batches anyway).
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
  list(LENGTH sources count)
  set(size ${VELORANE_UNITY_BATCH_SIZE})
  if(size GREATER 0 AND count GREATER size)
    math(EXPR batches "(${count} + ${size} - 1) / ${size}")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
  endif()
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_MODE BATCH
    UNITY_BUILD_BATCH_SIZE ${size})
  # GCC takes a source included into the batch for a header and warns about
  # types of its anonymous namespace used by a test's class.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
