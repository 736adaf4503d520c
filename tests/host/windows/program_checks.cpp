// Runs of kelvara.exe with the stand-in engine library: its window, the
// arguments the engine is given, closing it, and the two ways it fails to
// start. The stand-in writes what it was given and did to a trace file
// (VELORANE_STANDIN_TRACE), which the checks read back.

#include "checks.h"

#include "check.h"
#include "child_process.h"

#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr wchar_t kTitle[] = L"Velorane";
constexpr wchar_t kViewClass[] = L"VeloraneEngineView";
constexpr wchar_t kTraceVariable[] = L"VELORANE_STANDIN_TRACE";
constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr wchar_t kLogPixelsValue[] = L"LogPixels";
// Generous: a program's first start under Wine can take a while.
constexpr DWORD kShowTimeoutMs = 60000;
constexpr DWORD kStepTimeoutMs = 15000;
constexpr DWORD kStatusDllNotFound = 0xC0000135;

// नमस्ते ("hello") and a book outside the BMP, as an argument and as the engine gets it.
const std::wstring kNonLatinArgument = L"\u0928\u092e\u0938\u094d\u0924\u0947 \U0001F4DA";
const std::string kNonLatinUtf8 = "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87 "
                                  "\xF0\x9F\x93\x9A";

std::string ReadFile(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The lines of the trace that start with `prefix`.
std::vector<std::string> TraceLines(const std::wstring& trace, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(ReadFile(trace))) {
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
}

std::string Geometry(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
           "x" + std::to_string(rect.bottom - rect.top);
}

std::string ExitText(const std::optional<DWORD>& code) {
    if (!code) return "still running";
    char text[32];
    std::snprintf(text, sizeof(text), "%lu (0x%08lX)", static_cast<unsigned long>(*code),
                  static_cast<unsigned long>(*code));
    return text;
}

// The top-level window "Velorane" of process `pid`; only a visible one when asked.
HWND MainWindowOf(DWORD pid, bool visible_only) {
    struct Search {
        DWORD pid;
        bool visible_only;
        HWND found;
    } search{pid, visible_only, nullptr};
    ::EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hwnd, &owner);
            if (owner != search->pid || (search->visible_only && !::IsWindowVisible(hwnd))) return TRUE;
            wchar_t title[64] = {};
            ::InternalGetWindowText(hwnd, title, 64);
            if (std::wcscmp(title, kTitle) != 0) return TRUE;
            search->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Whether the engine's view is a child of `window` exactly covering its client area.
bool ViewFillsClientArea(HWND window) {
    HWND view = ::FindWindowExW(window, nullptr, kViewClass, nullptr);
    if (view == nullptr) return false;
    RECT client{};
    RECT view_rect{};
    ::GetClientRect(window, &client);
    ::GetWindowRect(view, &view_rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&view_rect), 2);
    return ::EqualRect(&client, &view_rect) != 0;
}

bool CopyInto(const std::wstring& from_folder, const std::wstring& to_folder, const wchar_t* name) {
    return ::CopyFileW((from_folder + L"\\" + name).c_str(), (to_folder + L"\\" + name).c_str(), FALSE) != 0;
}

// One start of the program in `folder` with `arguments`; its trace and error
// output go to files of the scratch folder named after `name`.
struct ProgramRun {
    ChildProcess process;
    std::wstring trace;
    std::wstring errors;

    bool Start(const std::wstring& folder, const std::wstring& scratch, const std::wstring& name,
               const std::wstring& arguments = {}) {
        trace = scratch + L"\\" + name + L".trace";
        errors = scratch + L"\\" + name + L".errors";
        ::DeleteFileW(trace.c_str());
        const std::wstring program = folder + L"\\kelvara.exe";
        std::wstring command_line = L"\"" + program + L"\"";
        if (!arguments.empty()) command_line += L" " + arguments;
        // The working folder is not the program's: data/ is found beside the program.
        return check::Expect(process.Start(program, command_line, scratch, {{kTraceVariable, trace}}, errors),
                             "kelvara.exe started (" + check::Utf8(name) + ")");
    }

    // Waits for the window to be shown; null when it was not.
    HWND WaitForWindow() {
        HWND window = nullptr;
        process.WaitFor(
            [&] {
                window = MainWindowOf(process.Id(), true);
                return window != nullptr || !process.Running();
            },
            kShowTimeoutMs);
        if (window == nullptr) {
            check::Fail("the window \"Velorane\" is shown",
                        "not within " + std::to_string(kShowTimeoutMs / 1000) + " s, exit " +
                            ExitText(process.ExitCode(0)) + "; errors: " + ReadFile(errors));
        }
        return window;
    }

    // Closes the window as the student would and expects the program to end with 0.
    void CloseAndExpectExit(HWND window) {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        check::ExpectEq(ExitText(process.ExitCode(kStepTimeoutMs)), ExitText(0), "exit code after closing");
        check::ExpectEq(TraceLines(trace, "released").size(), std::size_t{1}, "engine released once");
    }

    // Waits for the program to end by itself, expecting it never to show its window.
    std::optional<DWORD> ExitWithoutWindow() {
        bool shown = false;
        process.WaitFor(
            [&] {
                if (MainWindowOf(process.Id(), true) != nullptr) shown = true;
                return !process.Running();
            },
            kStepTimeoutMs);
        check::Expect(!shown, "no window was shown");
        return process.ExitCode(0);
    }
};

void CheckWindowAt96Dpi(const std::wstring& folder, const std::wstring& scratch) {
    check::Section("the window at 96 DPI, its view, its arguments and closing it");
    ProgramRun run;
    if (!run.Start(folder, scratch, L"window", L"--mode \"two words\" \"" + kNonLatinArgument + L"\"")) return;
    HWND window = run.WaitForWindow();
    if (window == nullptr) return;

    RECT rect{};
    ::GetWindowRect(window, &rect);
    check::ExpectEq(Geometry(rect), std::string("10,10 1280x720"), "window at 96 DPI");

    // The window became visible only after the engine's first frame; it had
    // its icons by then. (The engine looks from inside the program: Wine
    // answers no other process's question for a window's icons.)
    const std::vector<std::string> frames = TraceLines(run.trace, "frame=");
    if (check::Expect(!frames.empty(), "a frame was drawn")) {
        const std::string& first = frames.front();
        check::Expect(first.find(" window-visible=no ") != std::string::npos,
                      "the window was hidden when the first frame was drawn (" + first + ")");
        check::Expect(first.find(" big-icon=yes small-icon=yes ") != std::string::npos,
                      "the window has its big and small icons (" + first + ")");
    }

    check::ExpectEq(TraceLines(run.trace, "argument="),
                    std::vector<std::string>{"argument=--mode", "argument=two words", "argument=" + kNonLatinUtf8},
                    "arguments the engine was given");
    check::ExpectEq(TraceLines(run.trace, "plugin="),
                    std::vector<std::string>{"plugin=FileSelectorPlugin", "plugin=FirebaseCorePlugin",
                                             "plugin=PermissionHandlerPlugin", "plugin=SpeechToTextPlugin",
                                             "plugin=UrlLauncherPlugin"},
                    "plug-ins registered in order");

    check::Expect(ViewFillsClientArea(window), "the engine's view fills the client area");
    ::SetWindowPos(window, nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    check::Expect(run.process.WaitFor(
                      [&] {
                          RECT resized{};
                          ::GetWindowRect(window, &resized);
                          return resized.right - resized.left == 900 && ViewFillsClientArea(window);
                      },
                      kStepTimeoutMs),
                  "after a resize the engine's view fills the client area");

    DWORD_PTR unused = 0;
    ::SendMessageTimeoutW(window, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, kStepTimeoutMs, &unused);
    check::Expect(run.process.WaitFor([&] { return !TraceLines(run.trace, "fonts-reloaded").empty(); },
                                      kStepTimeoutMs),
                  "a system font change reloads the engine's fonts");

    run.CloseAndExpectExit(window);
}

// The system DPI Wine reads when a program starts, set for the current user
// for as long as the object lives.
class LogPixels {
public:
    explicit LogPixels(DWORD dpi) {
        DWORD size = sizeof(previous_);
        had_value_ = ::RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixelsValue, RRF_RT_REG_DWORD, nullptr,
                                    &previous_, &size) == ERROR_SUCCESS;
        set_ = ::RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixelsValue, REG_DWORD, &dpi, sizeof(dpi)) ==
               ERROR_SUCCESS;
    }
    ~LogPixels() {
        if (had_value_) {
            ::RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixelsValue, REG_DWORD, &previous_,
                              sizeof(previous_));
        } else {
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixelsValue);
        }
    }
    bool set() const { return set_; }

private:
    DWORD previous_ = 0;
    bool had_value_ = false;
    bool set_ = false;
};

void CheckWindowAt144Dpi(const std::wstring& folder, const std::wstring& scratch) {
    check::Section("the window at 144 DPI");
    LogPixels dpi(144);
    if (!check::Expect(dpi.set(), "LogPixels set to 144")) return;
    ProgramRun run;
    if (!run.Start(folder, scratch, L"window-144")) return;
    HWND window = run.WaitForWindow();
    if (window == nullptr) return;
    RECT rect{};
    ::GetWindowRect(window, &rect);
    check::ExpectEq(Geometry(rect), std::string("15,15 1920x1080"), "window at 144 DPI");
    check::Expect(ViewFillsClientArea(window), "the engine's view fills the client area at 144 DPI");
    run.CloseAndExpectExit(window);
}

void CheckWithoutApplicationLibrary(const std::wstring& folder, const std::wstring& scratch) {
    check::Section("without the application library");
    const std::wstring bare = scratch + L"\\without-app";
    ::CreateDirectoryW(bare.c_str(), nullptr);
    if (!check::Expect(CopyInto(folder, bare, L"kelvara.exe") && CopyInto(folder, bare, L"velorane_engine.dll"),
                       "program copied without data/")) {
        return;
    }
    ProgramRun run;
    if (!run.Start(bare, scratch, L"without-app")) return;
    check::ExpectEq(ExitText(run.ExitWithoutWindow()), ExitText(1), "exit code without the application library");
    const std::string errors = ReadFile(run.errors);
    check::Expect(errors.find("Cannot load the application library") != std::string::npos,
                  "the engine says why (" + errors + ")");
}

void CheckWithoutEngineLibrary(const std::wstring& folder, const std::wstring& scratch) {
    check::Section("without the engine library");
    const std::wstring bare = scratch + L"\\without-engine";
    ::CreateDirectoryW(bare.c_str(), nullptr);
    ::CreateDirectoryW((bare + L"\\data").c_str(), nullptr);
    if (!check::Expect(CopyInto(folder, bare, L"kelvara.exe") && CopyInto(folder, bare, L"data\\app.so"),
                       "program copied without the engine library")) {
        return;
    }
    ProgramRun run;
    if (!run.Start(bare, scratch, L"without-engine")) return;
    // The system's loader refuses the program before any of its code runs.
    check::ExpectEq(ExitText(run.ExitWithoutWindow()), ExitText(kStatusDllNotFound),
                    "exit code without the engine library");
}

}  // namespace

namespace checks {

void CheckProgram(const std::wstring& program_folder, const std::wstring& scratch) {
    CheckWindowAt96Dpi(program_folder, scratch);
    CheckWindowAt144Dpi(program_folder, scratch);
    CheckWithoutApplicationLibrary(program_folder, scratch);
    CheckWithoutEngineLibrary(program_folder, scratch);
}

}  // namespace checks
