#pragma once
// The host checks that run on Windows (or under Wine) against the program
// linked with the stand-in engine library.

#include <string>

namespace checks {

// The full path of this check program.
std::wstring ThisProgram();

// When this program was started to report its command line (by the split
// checks), writes what CollectCommandLineArguments gave and returns true.
bool WriteArgumentsIfAsked();

// Utf16ToUtf8 and the split of real command lines; `scratch` is a folder for
// the checks' own files.
void CheckText(const std::wstring& scratch);

// The resources of `program` (kelvara.exe), read back through the loader.
void CheckResources(const std::wstring& program);

// Runs of the program in `program_folder` (kelvara.exe, the stand-in engine
// library and data/ beside it): the window, the command line, closing it,
// and the failures to start.
void CheckProgram(const std::wstring& program_folder, const std::wstring& scratch);

}  // namespace checks
