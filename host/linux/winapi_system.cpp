// Process-level part of the Win32 layer: errors, console, COM, modules, the
// command line and UTF-16 to UTF-8 conversion.

#include "linux/desktop.h"

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <cwchar>

namespace winapi {
namespace {

// One value for the whole process. Few calls reset it on success, so it says something only right
// after a call that reported failure.
DWORD g_lastError = ERROR_SUCCESS;

// The flag tells a command line never recorded from one recorded as empty, which an empty text
// alone could not do.
struct CommandLineState {
    bool set = false;
    std::wstring text;  // UTF-16 units, zero-terminated by std::wstring
};

// Built on first use, so it is ready even if a static initializer asks for the command line before
// main.
CommandLineState& commandLine() {
    static CommandLineState s;
    return s;
}

// Decodes UTF-8 into UTF-16 units; a byte that does not start a valid
// sequence becomes the lone surrogate U+DC00 + byte.
std::u16string DecodeUtf8(const std::string& bytes) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        char32_t cp = 0;
        // Stays 0 for bytes that cannot start a sequence: the continuation bytes 0x80 to 0xBF,
        // 0xC0 and 0xC1, which would only start overlong forms, and 0xF5 and up, which lie past
        // U+10FFFF.
        std::size_t len = 0;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1F;
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0F;
            len = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07;
            len = 4;
        }
        // The length test must come before the loop below, so that a sequence cut off at the end
        // of the text is never read past its last byte.
        bool valid = len > 0 && i + len <= n;
        for (std::size_t k = 1; valid && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) valid = false;
            // Each continuation byte adds six bits. For E2 82 AC, cp goes from 0x02 to 0x82 to
            // 0x20AC, the euro sign.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Refuses overlong forms, encoded surrogates and values past U+10FFFF. E0 80 80 has the
        // right shape but gives 0, which is below the three-byte minimum of 0x800.
        if (valid && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                      (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))) {
            valid = false;
        }
        if (!valid) {
            // ASCII bytes always decode, so b is at least 0x80 here and the unit lies in U+DC80 to
            // U+DCFF: 0xFF becomes U+DCFF. Stepping on by one byte gives the bytes after it their
            // own chance to start a sequence.
            out.push_back(static_cast<char16_t>(0xDC00 + b));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // Splits the value into a surrogate pair. U+1F600 less 0x10000 is 0xF600, whose top
            // ten bits are 0x3D and low ten 0x200, giving D83D DE00.
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Quotes one argument so that CommandLineToArgvW gives it back unchanged.
std::u16string QuoteArgument(const std::u16string& arg) {
    // An empty argument must be quoted or it would vanish between the blanks. A plain argument may
    // hold backslashes, which count as ordinary characters when no quote follows them.
    const bool plain = !arg.empty() && arg.find_first_of(u" \t\n\v\"") == std::u16string::npos;
    if (plain) return arg;
    std::u16string out = u"\"";
    // Backslashes are counted and held back, because how many to write depends on whether a quote
    // comes after them.
    std::size_t backslashes = 0;
    for (char16_t c : arg) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            // Doubles the run and adds one more backslash to escape the quote, so one backslash
            // before a quote is written as three.
            out.append(backslashes * 2 + 1, u'\\');
        } else {
            out.append(backslashes, u'\\');
        }
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, u'\\');
    out.push_back(u'"');
    return out;
}

// Widens unit by unit without joining surrogate pairs, which keeps the rule of one UTF-16 unit per
// WCHAR.
std::wstring ToWide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// Stands in for the first argument when CommandLineToArgvW is given an empty string. readlink
// writes no terminator, so the text is built from the returned length; a failed read gives a fixed
// name.
std::u16string ProgramPath() {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return u"kelvara";
    return DecodeUtf8(std::string(buffer.data(), static_cast<std::size_t>(n)));
}

// Covers a read of the command line before anything was recorded. The kernel keeps the arguments
// zero-separated in /proc/self/cmdline. Once a line has been set, this does nothing.
void EnsureCommandLine() {
    CommandLineState& s = commandLine();
    if (s.set) return;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    std::vector<const char*> argv;
    // The pointers lead into the strings of args, which must therefore stay unchanged until the
    // call below returns.
    for (const std::string& a : args) argv.push_back(a.c_str());
    SetCommandLineFromArguments(static_cast<int>(argv.size()), argv.data());
}

// Reached through the pointer that GetProcAddress hands out. Without a desktop it returns FALSE
// and leaves the last error as it was.
BOOL EnableNonClientDpiScalingEntry(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Desktop* desktop = CurrentDesktop();
    return desktop && desktop->EnableNonClientDpiScaling(hwnd) ? TRUE : FALSE;
}

// Module handles: the program itself and the one system library it loads.
char g_programModule;
// The value is never read. A module handle is the address of one of these two variables, and
// handles are compared by address.
char g_user32Module;

}  // namespace

// Replaces the stored text, so a pointer obtained earlier from GetCommandLineW must not be used
// afterwards.
void SetCommandLine(const std::u16string& text) {
    CommandLineState& s = commandLine();
    s.set = true;
    s.text = ToWide(text);
}

// Joins the arguments into one line that CommandLineToArgvW splits back into the same list. The
// first one follows simpler rules than the others, so it is not put through QuoteArgument.
void SetCommandLineFromArguments(int argc, const char* const* argv) {
    std::u16string text;
    for (int i = 0; i < argc; ++i) {
        std::u16string arg = DecodeUtf8(argv[i] ? argv[i] : "");
        if (i == 0) {
            // The program path is read up to the next quote or blank: quote it
            // whole, without quotes of its own.
            std::erase(arg, u'"');
            // /opt/my app/run gets quotes around it, while a path without blanks stays bare. An
            // empty path becomes a pair of quotes so that it still counts as the first argument.
            text += arg.find_first_of(u" \t") == std::u16string::npos && !arg.empty() ? arg : u"\"" + arg + u"\"";
        } else {
            text += u' ';
            text += QuoteArgument(arg);
        }
    }
    SetCommandLine(text);
}

}  // namespace winapi

// --- Errors -------------------------------------------------------------------

DWORD GetLastError() { return winapi::g_lastError; }
void SetLastError(DWORD error) { winapi::g_lastError = error; }

// --- Process, console, COM ------------------------------------------------------
// A program here always inherits its parent's standard streams, which take the
// place of the parent's console. The desktop opens no console windows.

BOOL AttachConsole(DWORD processId) {
    if (processId != ATTACH_PARENT_PROCESS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // One open descriptor among input, output and error is enough; F_GETFD gives -1 for a closed
    // one.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL AllocConsole() {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL IsDebuggerPresent() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number starts after the ten characters of the label, and atoi skips the tab before
        // it. 0 means that no process is tracing this one.
        if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0 ? TRUE : FALSE;
    }
    return FALSE;
}

HRESULT CoInitializeEx(LPVOID, DWORD) { return S_OK; }
void CoUninitialize() {}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    // Null asks for the program itself, and no other module can be looked up by name here.
    if (!moduleName) return reinterpret_cast<HMODULE>(&winapi::g_programModule);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// Matches the name without regard to case, with or without the extension. A null name is treated
// as empty and is not found. Nothing is loaded or counted, so FreeLibrary has nothing to release.
HMODULE LoadLibraryA(LPCSTR fileName) {
    std::string name = fileName ? fileName : "";
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "user32.dll" || name == "user32") return reinterpret_cast<HMODULE>(&winapi::g_user32Module);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (module == reinterpret_cast<HMODULE>(&winapi::g_user32Module) && procName &&
        std::strcmp(procName, "EnableNonClientDpiScaling") == 0) {
        // The caller must cast the pointer back to a function taking an HWND and returning BOOL
        // before calling it.
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&winapi::EnableNonClientDpiScalingEntry));
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
    if (module == reinterpret_cast<HMODULE>(&winapi::g_user32Module)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

int freopen_s(FILE** result, const char* fileName, const char* mode, FILE* stream) {
    const char* path = fileName && std::strcmp(fileName, "CONOUT$") == 0 ? "/dev/tty" : fileName;
    FILE* reopened = std::freopen(path, mode, stream);
    if (result) *result = reopened;
    // Falls back to EINVAL when errno is not set, so that a failure never reads as 0, the success
    // value.
    return reopened ? 0 : (errno ? errno : EINVAL);
}

int _fileno(FILE* stream) { return ::fileno(stream); }
// POSIX dup2 returns the new descriptor, while callers of this name expect 0 for success.
int _dup2(int fd1, int fd2) { return ::dup2(fd1, fd2) == -1 ? -1 : 0; }

// --- Command line and text --------------------------------------------------------

LPWSTR GetCommandLineW() {
    // The returned pointer leads into the shared text, not to a copy, and stays usable until the
    // command line is set again.
    winapi::EnsureCommandLine();
    return winapi::commandLine().text.data();
}

LPWSTR* CommandLineToArgvW(LPCWSTR cmdLine, int* numArgs) {
    if (!numArgs || !cmdLine) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::u16string> args;
    const std::u16string text(cmdLine, cmdLine + std::wcslen(cmdLine));
    if (text.empty()) {
        args.push_back(winapi::ProgramPath());
    } else {
        std::size_t i = 0;
        // The program path: up to the closing quote when it starts with one,
        // else up to the first blank; backslashes are taken as they are.
        std::u16string first;
        if (text[0] == u'"') {
            i = 1;
            while (i < text.size() && text[i] != u'"') first.push_back(text[i++]);
            // Steps over the closing quote. Text that touches it starts a new argument, so "a"b
            // gives a and then b.
            if (i < text.size()) ++i;
        } else {
            while (i < text.size() && !winapi::IsBlank(text[i])) first.push_back(text[i++]);
        }
        args.push_back(first);
        for (;;) {
            while (i < text.size() && winapi::IsBlank(text[i])) ++i;
            // Blanks at the end of the line add no empty argument.
            if (i >= text.size()) break;
            std::u16string arg;
            bool quoted = false;
            std::size_t backslashes = 0;
            for (; i < text.size(); ++i) {
                const char16_t c = text[i];
                if (c == u'\\') {
                    ++backslashes;
                    continue;
                }
                if (c == u'"') {
                    // Before a quote, each pair of backslashes stands for one and an odd one left
                    // over escapes the quote. Three backslashes and a quote thus give one
                    // backslash and a literal quote.
                    arg.append(backslashes / 2, u'\\');
                    const bool escaped = backslashes % 2 == 1;
                    backslashes = 0;
                    if (escaped) {
                        arg.push_back(u'"');
                    } else if (quoted && i + 1 < text.size() && text[i + 1] == u'"') {
                        // A doubled quote inside quotes is a literal quote and ends the quoted part.
                        arg.push_back(u'"');
                        ++i;
                        quoted = false;
                    } else {
                        quoted = !quoted;
                    }
                    continue;
                }
                // Backslashes that turn out not to precede a quote are kept one for one, as in
                // C:\dir.
                arg.append(backslashes, u'\\');
                backslashes = 0;
                // Leaves i on the blank, which the skipping loop above then passes over. Inside
                // quotes a blank is ordinary text, and an unclosed quote runs to the end of the
                // line.
                if (winapi::IsBlank(c) && !quoted) break;
                arg.push_back(c);
            }
            arg.append(backslashes, u'\\');
            args.push_back(arg);
        }
    }

    // One block, freed with LocalFree: the pointer array, then the texts.
    std::size_t units = 0;
    for (const auto& a : args) units += a.size() + 1;
    // The extra slot holds the closing null pointer: two arguments need three pointers, 24 bytes
    // on a 64-bit build. With the pointers first, both parts of the block are properly aligned.
    const std::size_t header = (args.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<char*>(std::malloc(header + units * sizeof(WCHAR)));
    if (!block) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nullptr;
    }
    auto** list = reinterpret_cast<LPWSTR*>(block);
    auto* cursor = reinterpret_cast<WCHAR*>(block + header);
    for (std::size_t k = 0; k < args.size(); ++k) {
        list[k] = cursor;
        for (char16_t c : args[k]) *cursor++ = static_cast<WCHAR>(c);
        *cursor++ = 0;
    }
    list[args.size()] = nullptr;
    *numArgs = static_cast<int>(args.size());
    return list;
}

// Meant for blocks made by CommandLineToArgvW, which come from malloc. Null is accepted, and the
// null result means success.
HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideStr, int wideLength, LPSTR multiByteStr,
                        int multiByteSize, LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (codePage != CP_UTF8 || !wideStr || wideLength == 0 || wideLength < -1 || multiByteSize < 0 ||
        (multiByteSize > 0 && !multiByteStr) || defaultChar || usedDefaultChar ||
        (flags & ~WC_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminating zero is converted and counted too. With an explicit length no
    // terminator is added, so the caller must rely on the returned count.
    const std::size_t length = wideLength == -1 ? std::wcslen(wideStr) + 1 : static_cast<std::size_t>(wideLength);
    std::string out;
    out.reserve(length);
    // Writes one code point as one to four bytes; U+00E9, for example, becomes C3 A9.
    auto put = [&out](char32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    };
    for (std::size_t i = 0; i < length; ++i) {
        // wchar_t is wider than 16 bits and may be signed. As an unsigned value, a negative one
        // lands above 0xFFFF and fails the range test below.
        const auto unit = static_cast<std::uint32_t>(wideStr[i]);
        char32_t cp = 0;
        bool valid = unit <= 0xFFFF;
        if (valid && unit >= 0xD800 && unit <= 0xDBFF) {
            const auto next = i + 1 < length ? static_cast<std::uint32_t>(wideStr[i + 1]) : 0u;
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Undoes the split made in DecodeUtf8: D83D DE00 gives 0x10000 + 0xF400 + 0x200,
                // which is U+1F600. The extra step of i skips the low half.
                cp = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            } else {
                valid = false;
            }
        } else if (valid && unit >= 0xDC00 && unit <= 0xDFFF) {
            valid = false;
        } else {
            cp = unit;
        }
        if (!valid) {
            if (flags & WC_ERR_INVALID_CHARS) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            // The lone units that DecodeUtf8 makes for undecodable bytes end up here, so those
            // bytes are not restored on the way back to UTF-8.
            cp = 0xFFFD;
        }
        put(cp);
    }
    if (multiByteSize == 0) return static_cast<int>(out.size());
    // The conversion is complete before this test, so a buffer that is too small is left
    // untouched.
    if (out.size() > static_cast<std::size_t>(multiByteSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(multiByteStr, out.data(), out.size());
    return static_cast<int>(out.size());
}
