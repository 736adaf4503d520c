/*
 * Gives the process a new console, reopens stdout and stderr on it, and then resynchronises the
 * C++ streams and the engine, which need the reopened streams first.
 */
#include "console.h"

#include "engine_api.h"
#include "windows_api.h"

#include <cstdio>
#include <iostream>

void AttachOrCreateConsole() {
    if (!::AllocConsole()) {
        return;
    }
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) {
        _dup2(_fileno(stdout), 1);
    }
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) {
        _dup2(_fileno(stdout), 2);
    }
    std::ios::sync_with_stdio(true);
    EngineResyncOutputStreams();
}
