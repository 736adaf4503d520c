// The program's entry point and its command line, on the recording fakes.

#include "command_line.h"
#include "host_fixture.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Calls the entry point as an ordinary function in the test process. The message loop then runs on
// the fixture's desktop, and the test acts from inside it through script steps.
class ProgramEntryTest : public HostFixture {
protected:
    int RunProgram() { return wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT); }
};

// The message loop runs one script step per wait: the first draws a frame, the second closes the
// window. A third wait would fail the test and end the loop with code 99, so a result of 0 also
// shows that closing ended it.
TEST_F(ProgramEntryTest, RunsTheAppInTheVeloraneWindowUntilItIsClosed) {
    winapi::SetCommandLine(u"\"C:\\Program Files\\Velorane\\kelvara.exe\" a \"b c\"");
    std::u16string title;
    bool hiddenBeforeFirstFrame = false;
    desktop.script.push_back([&] {
        // Read before DrawFrame, which shows the window. The steps write to locals by reference,
        // which works because RunProgram returns while they are still in scope.
        hiddenBeforeFirstFrame = !desktop.surfaces[desktop.MainWindow()].everShown;
        engine.DrawFrame();
    });
    desktop.script.push_back([&] {
        HWND main = desktop.MainWindow();
        // Copied while the window exists, since its surface is erased when it is destroyed.
        title = desktop.surfaces[main].title;
        EXPECT_TRUE(desktop.surfaces[main].visible);
        SendMessageW(main, WM_CLOSE, 0, 0);  // the student closes the window
    });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(hiddenBeforeFirstFrame);
    EXPECT_EQ(title, u"Velorane");
    EXPECT_EQ(engine.arguments, (Strings{"a", "b c"}));
    EXPECT_EQ(engine.appLibrary, L"data/app.so");
    EXPECT_EQ(engine.assets, L"data/assets");
    EXPECT_EQ(engine.icuData, L"data/icudtl.dat");
    EXPECT_TRUE(engine.defaultEntrypoint);
    EXPECT_EQ(engine.released, 1);
    EXPECT_TRUE(desktop.script.empty());
}

// The script is empty, so a program that entered its message loop here would fail on the first
// wait.
TEST_F(ProgramEntryTest, EndsWithOneAndShowsNothingWhenTheEngineCannotStart) {
    winapi::SetCommandLine(u"kelvara.exe");
    engine.failToStart = true;
    EXPECT_EQ(RunProgram(), 1);
    for (const std::string& event : fake::Events()) EXPECT_NE(event.rfind("show ", 0), 0u) << event;
}

// A full command line and the arguments expected from it, without the program path.
struct SplitCase {
    std::u16string commandLine;
    Strings arguments;
};

void PrintTo(const SplitCase& value, std::ostream* out) { *out << value.arguments.size() << " arguments"; }

class CommandLineSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplitTest, HandsOnEveryArgumentButTheProgramPath) {
    winapi::SetCommandLine(GetParam().commandLine);
    EXPECT_EQ(CollectCommandLineArguments(), GetParam().arguments);
}

// Quotes keep spaces together and "" is an argument of its own; tabs separate like spaces, and
// trailing blanks add nothing. In the last case three backslashes before a quote give one
// backslash and a literal quote, two before the closing quote give one backslash and end the
// quoting, and the backslash in e\f stays because no quote follows.
INSTANTIATE_TEST_SUITE_P(
    WindowsRules, CommandLineSplitTest,
    ::testing::Values(SplitCase{uR"(C:\Velorane\kelvara.exe a "b c")", {"a", "b c"}},
                      SplitCase{uR"("C:\Program Files\Velorane\kelvara.exe")", {}},
                      SplitCase{u"kelvara.exe", {}},
                      SplitCase{uR"(kelvara.exe "" x)", {"", "x"}},
                      SplitCase{u"kelvara.exe \t a\t\tb  ", {"a", "b"}},
                      SplitCase{uR"(kelvara.exe a\\\"b "c d\\" e\f)", {R"(a\"b)", R"(c d\)", R"(e\f)"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A round trip: the arguments are joined into one command line and split again. The list holds
// what joining has to protect, such as spaces, an empty argument, quotes and backslashes at the
// end or before a quote. The first entry is the program path and is dropped.
TEST(CommandLineTest, ArgumentsOfTheProgramComeBackUnchanged) {
    const std::vector<const char*> argv = {"/opt/Velorane app/kelvara", "a",        "b c",         "",
                                           "say \"hi\"",                "tail\\",   "two\\\\ \\\"", "ünï",
                                           "\xF0\x9F\x93\x9A"};
    winapi::SetCommandLineFromArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(CollectCommandLineArguments(), Strings(argv.begin() + 1, argv.end()));
}

// The bad argument keeps its place as an empty one, so those after it do not move up.
TEST(CommandLineTest, AnArgumentThatIsNotValidTextArrivesEmpty) {
    const std::vector<const char*> argv = {"kelvara", "before", "bad\xFF\xFE", "after"};
    winapi::SetCommandLineFromArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(CollectCommandLineArguments(), (Strings{"before", "", "after"}));
}

TEST(Utf16ToUtf8Test, ConvertsValidTextAndGivesEmptyTextOtherwise) {
    EXPECT_EQ(Utf16ToUtf8(nullptr), "");
    EXPECT_EQ(Utf16ToUtf8(L""), "");
    // Units that need one, two and three bytes in UTF-8, closed by the terminating 0.
    const wchar_t accents[] = {0x0076, 0x00E9, 0x20AC, 0};
    EXPECT_EQ(Utf16ToUtf8(accents), "v\xC3\xA9\xE2\x82\xAC");
    // A surrogate pair is one character, U+1F4DA, and becomes four bytes, not two groups of three.
    const wchar_t pair[] = {0xD83D, 0xDCDA, 0};
    EXPECT_EQ(Utf16ToUtf8(pair), "\xF0\x9F\x93\x9A");
    // One unpaired surrogate empties the whole result; the valid a and b are not kept.
    const wchar_t unpairedHigh[] = {L'a', 0xD800, L'b', 0};
    EXPECT_EQ(Utf16ToUtf8(unpairedHigh), "");
    const wchar_t unpairedLow[] = {0xDC00, 0};
    EXPECT_EQ(Utf16ToUtf8(unpairedLow), "");
}

// The limit counts UTF-16 units. Exactly 32767 pass whole, and of 40000 the first 32767 are kept
// rather than the text being refused.
TEST(Utf16ToUtf8Test, ConvertsAtMost32767Units) {
    EXPECT_EQ(Utf16ToUtf8(std::wstring(32767, L'y').c_str()), std::string(32767, 'y'));
    EXPECT_EQ(Utf16ToUtf8(std::wstring(40000, L'x').c_str()), std::string(32767, 'x'));
}

}  // namespace
