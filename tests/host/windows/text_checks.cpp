// The command line and its text through the system's own conversions: the
// split of real command lines (a copy of this program started with each
// line, writing back what it collected) and Utf16ToUtf8's edge cases.

#include "checks.h"

#include "check.h"
#include "child_process.h"
#include "command_line.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Tests argument splitting across two processes and text conversion within one. ArgumentsOf starts
// this same executable with the line under test and puts an output path in an environment
// variable. In the child, WriteArgumentsIfAsked finds that path, writes the collected arguments
// and returns true, which tells its caller that the process is such a child. The parent then reads
// the file back and compares. The file's format, a zero byte after each argument, is shared by
// both sides and has to change in both together.
constexpr wchar_t kArgumentsOutVariable[] = L"VELORANE_CHECK_ARGUMENTS_OUT";

using Strings = std::vector<std::string>;

// नमस्ते दुनिया ("hello world"), and a book outside the BMP.
const std::wstring kHindi = L"\u0928\u092e\u0938\u094d\u0924\u0947 \u0926\u0941\u0928\u093f\u092f\u093e";
const std::string kHindiUtf8 = "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87 "
                               "\xe0\xa4\xa6\xe0\xa5\x81\xe0\xa4\xa8\xe0\xa4\xbf\xe0\xa4\xaf\xe0\xa4\xbe";
// One code point, but two UTF-16 units and four UTF-8 bytes.
const std::wstring kBook = L"\U0001F4DA";
const std::string kBookUtf8 = "\xF0\x9F\x93\x9A";

// The command line starts with the program's name, while the expected arguments leave it out.
struct SplitCase {
    std::wstring command_line;
    Strings arguments;
};

// Binary mode keeps the bytes as written. A file that cannot be opened reads as empty, which
// ArgumentsOf takes as no arguments.
std::string ReadFile(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts this program again with `command_line` and gives what its
// CollectCommandLineArguments returned, or nothing when it did not run.
std::optional<Strings> ArgumentsOf(const std::wstring& command_line, const std::wstring& scratch) {
    // The path is the same for each case, so the old file is deleted first. Otherwise a child that
    // wrote nothing would seem to return the previous case's arguments.
    const std::wstring out = scratch + L"\\arguments.bin";
    ::DeleteFileW(out.c_str());
    ChildProcess child;
    // The executable is given apart from the command line, so the program path at the start of a
    // case need not exist.
    if (!child.Start(checks::ThisProgram(), command_line, scratch, {{kArgumentsOutVariable, out}})) {
        return std::nullopt;
    }
    if (child.ExitCode(15000) != 0u) return std::nullopt;
    // Every argument ends with a zero byte.
    const std::string bytes = ReadFile(out);
    Strings arguments;
    std::size_t start = 0;
    // For the bytes a, 0, b, 0 the first zero is at 1 and gives "a", then the search resumes at 2
    // and gives "b". Two zeros in a row give an empty argument, and an empty file gives none.
    for (std::size_t end = bytes.find('\0'); end != std::string::npos; end = bytes.find('\0', start)) {
        arguments.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

void CheckCommandLineSplit(const std::wstring& scratch) {
    check::Section("command line split by the system");
    // Appended as a number because a universal character name may not denote a surrogate.
    const std::wstring unpaired_high = std::wstring(L"bad") + wchar_t(0xD800);
    // Backslashes are special only before a quote: three and a quote give one backslash and a
    // literal quote, two before a closing quote give one backslash, and the one in e\f stays. An
    // argument that cannot be converted stays in the list as an empty string, so those after it
    // keep their positions.
    const std::vector<SplitCase> cases = {
        {LR"(C:\Velorane\kelvara.exe a "b c")", {"a", "b c"}},
        {LR"("C:\Program Files\Velorane\kelvara.exe")", {}},
        {L"kelvara.exe", {}},
        {LR"(kelvara.exe "" x)", {"", "x"}},
        {L"kelvara.exe \t a\t\tb  ", {"a", "b"}},
        {LR"(kelvara.exe a\\\"b "c d\\" e\f)", {R"(a\"b)", R"(c d\)", R"(e\f)"}},
        {L"kelvara.exe a \"" + kHindi + L"\" " + kBook, {"a", kHindiUtf8, kBookUtf8}},
        {L"kelvara.exe before " + unpaired_high + L" after", {"before", "", "after"}},
    };
    for (const SplitCase& split : cases) {
        const std::optional<Strings> arguments = ArgumentsOf(split.command_line, scratch);
        if (!check::Expect(arguments.has_value(), "split of " + check::Show(split.command_line) + " ran")) continue;
        check::ExpectEq(*arguments, split.arguments, "arguments of " + check::Show(split.command_line));
    }
}

void CheckUtf16ToUtf8() {
    check::Section("Utf16ToUtf8 through WideCharToMultiByte");
    check::ExpectEq(Utf16ToUtf8(nullptr), "", "null text");
    check::ExpectEq(Utf16ToUtf8(L""), "", "empty text");
    const wchar_t accents[] = {0x0076, 0x00E9, 0x20AC, 0};
    check::ExpectEq(Utf16ToUtf8(accents), "v\xC3\xA9\xE2\x82\xAC", "two- and three-byte characters");
    check::ExpectEq(Utf16ToUtf8(kHindi.c_str()), kHindiUtf8, "Devanagari with a blank");
    check::ExpectEq(Utf16ToUtf8(kBook.c_str()), kBookUtf8, "a surrogate pair");
    // One bad unit empties the whole result; the valid letters on either side are not kept.
    const wchar_t unpaired_high[] = {L'a', 0xD800, L'b', 0};
    check::ExpectEq(Utf16ToUtf8(unpaired_high), "", "an unpaired high surrogate");
    const wchar_t unpaired_low[] = {0xDC00, 0};
    check::ExpectEq(Utf16ToUtf8(unpaired_low), "", "an unpaired low surrogate");
    check::ExpectEq(Utf16ToUtf8(std::wstring(32767, L'y').c_str()), std::string(32767, 'y'), "32767 units");
    check::ExpectEq(Utf16ToUtf8(std::wstring(40000, L'x').c_str()), std::string(32767, 'x'),
                    "only the first 32767 units");
    // These 32767 units become 32768 bytes, which shows that the limit counts UTF-16 units and not
    // output bytes.
    const std::wstring wide_tail = std::wstring(32766, L'z') + L"\u00E9";
    check::ExpectEq(Utf16ToUtf8(wide_tail.c_str()), std::string(32766, 'z') + "\xC3\xA9",
                    "a two-byte character as unit 32767");
    // The limit falls between the two halves of a pair: what is left is not valid text.
    const std::wstring split_pair = std::wstring(32766, L'z') + kBook;
    check::ExpectEq(Utf16ToUtf8(split_pair.c_str()), "", "a pair cut by the limit");
}

}  // namespace

namespace checks {

bool WriteArgumentsIfAsked() {
    wchar_t out[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(kArgumentsOutVariable, out, MAX_PATH);
    // Zero means the variable is unset or empty. A value too long for the buffer returns the size
    // it needs, at least MAX_PATH, and the buffer is then not usable.
    if (length == 0 || length >= MAX_PATH) return false;
    std::ofstream file(std::filesystem::path(out), std::ios::binary);
    // The zero byte makes even an empty argument visible in the file. It cannot occur inside an
    // argument, because the command line itself ends at its first zero.
    for (const std::string& argument : CollectCommandLineArguments()) file << argument << '\0';
    return true;
}

void CheckText(const std::wstring& scratch) {
    CheckUtf16ToUtf8();
    CheckCommandLineSplit(scratch);
}

}  // namespace checks
