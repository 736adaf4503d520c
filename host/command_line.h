#pragma once
// The program's command line, handed to the application as UTF-8 texts.

#include <string>
#include <vector>

// The program's arguments without the program path, in order, each as UTF-8.
// Empty when the command line cannot be split.
std::vector<std::string> CollectCommandLineArguments();

// A zero-terminated UTF-16 text (or null) as UTF-8. At most the first 32767
// units are converted; a text that is not valid UTF-16 gives the empty text.
std::string Utf16ToUtf8(const wchar_t* utf16_string);
