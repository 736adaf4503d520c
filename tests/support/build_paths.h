#pragma once
// Where the build put the programs and libraries the tests start or load.
// Each is defined in a source that CMake generates for the target that uses
// it (velorane_build_paths in cmake/CompilerCache.cmake), so that no compile
// command names the build folder.

namespace buildpaths {
extern const char* const devapiProgram;     // the test support libraries
extern const char* const durabilityWriter;  // test_core
extern const char* const kelvaraProgram;    // test_host
extern const char* const probeAppLibrary;   // test_host
extern const char* const appLibrary;        // test_host
}  // namespace buildpaths
