/*
 * Splits the process command line by the Windows quoting rules and converts each argument from
 * UTF-16 to UTF-8, with a bounded length scan ahead of a measuring and a writing conversion.
 */
#include "command_line.h"

#include "windows_api.h"

namespace {

// The longest text converted, in UTF-16 units.
constexpr int kMaxConvertedUnits = 32767;

int BoundedLength(const wchar_t* text) {
    int length = 0;
    while (length < kMaxConvertedUnits && text[length] != L'\0') ++length;
    return length;
}

}  // namespace

std::vector<std::string> CollectCommandLineArguments() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr) {
        return {};
    }
    std::vector<std::string> arguments;
    // The first element is the program path, which the application never sees.
    for (int i = 1; i < argc; ++i) {
        // An argument that cannot be converted stays in the list as an empty text, so those after
        // it keep their positions.
        arguments.push_back(Utf16ToUtf8(argv[i]));
    }
    ::LocalFree(argv);
    return arguments;
}

std::string Utf16ToUtf8(const wchar_t* utf16_string) {
    if (utf16_string == nullptr) {
        return std::string();
    }
    const int input_length = BoundedLength(utf16_string);
    if (input_length == 0) {
        return std::string();
    }
    // Passing the length explicitly leaves the terminator out of the count, and the flag makes a
    // lone surrogate fail with 0 rather than become a replacement character.
    const int target_length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16_string, input_length,
                                                    nullptr, 0, nullptr, nullptr);
    if (target_length <= 0) {
        return std::string();
    }
    std::string utf8_string(static_cast<std::size_t>(target_length), '\0');
    const int converted_length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16_string, input_length,
                                                       utf8_string.data(), target_length, nullptr, nullptr);
    if (converted_length == 0) {
        return std::string();
    }
    return utf8_string;
}
