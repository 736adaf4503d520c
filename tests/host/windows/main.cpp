// The host checks that run on Windows, or under Wine: the command line and
// its text, the program's resources, and runs of kelvara.exe linked with the
// stand-in engine library (scripts/check-windows-host).
//
//   host_checks.exe PROGRAM_FOLDER SCRATCH_FOLDER
//
// PROGRAM_FOLDER holds kelvara.exe, the engine library and data/;
// SCRATCH_FOLDER is an empty folder for the checks' own files. Ends with 0
// when every check passed, 1 when any failed, 2 when it cannot run at all.

#include "check.h"
#include "checks.h"

#include <windows.h>

#include <cstdio>

namespace checks {

std::wstring ThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace checks

int wmain(int argc, wchar_t** argv) {
    // A copy started by the command-line checks only reports what it was given.
    if (checks::WriteArgumentsIfAsked()) return 0;

    if (argc != 3) {
        std::fprintf(stderr, "usage: host_checks PROGRAM_FOLDER SCRATCH_FOLDER\n");
        return 2;
    }
    // Window sizes are read in physical pixels, whatever the DPI the program runs at.
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

    const std::wstring program_folder = argv[1];
    const std::wstring scratch = argv[2];
    checks::CheckText(scratch);
    checks::CheckResources(program_folder + L"\\kelvara.exe");
    checks::CheckProgram(program_folder, scratch);

    if (check::failures > 0) {
        std::printf("[windows-host] %d check(s) failed\n", check::failures);
        return 1;
    }
    std::printf("[windows-host] every check passed\n");
    return 0;
}
