// The command line: what each option sets, and the refusals that end the program with code 2.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/app.h"

namespace {

using WindowMode = ShellOptions::WindowMode;

// The list is taken by value, so the program name can be put in front as argv[0] without touching
// the caller's cases; parseCommandLine then reads the test's arguments from argv[1] on.
bool parse(std::vector<const char*> arguments, ShellOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "giftfall");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

// The empty list keeps Saved, and the last window option decides even when an unrelated option
// such as --seed 4 stands between them.
TEST(CommandLine, WindowModeHoldsForTheRunTheLastOptionWinning) {
    const struct {
        std::vector<const char*> arguments;
        WindowMode mode;
    } cases[] = {
        {{}, WindowMode::Saved},
        {{"--windowed"}, WindowMode::Windowed},
        {{"--fullscreen"}, WindowMode::FullScreen},
        {{"--fullscreen", "--windowed"}, WindowMode::Windowed},
        {{"--windowed", "--seed", "4", "--fullscreen"}, WindowMode::FullScreen},
    };
    for (const auto& c : cases) {
        ShellOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.arguments, options, error)) << error;
        // The argument count is printed on failure to tell the cases apart.
        EXPECT_EQ(options.windowMode, c.mode) << c.arguments.size();
        EXPECT_FALSE(options.headless) << "a chosen window mode is still a real window";
    }
}

// One options object serves both parses, so the second parse must leave version false rather than
// keep the value from the first.
TEST(CommandLine, HelpAndVersionAreFlagsOfTheirOwn) {
    ShellOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--version"}, options, error));
    EXPECT_TRUE(options.version);
    EXPECT_FALSE(options.help);
    ASSERT_TRUE(parse({"--help"}, options, error));
    EXPECT_TRUE(options.help);
    EXPECT_FALSE(options.version);
    // GIFTFALL_VERSION is a string literal, joined to "giftfall " by the preprocessor.
    EXPECT_EQ(versionLine(), "giftfall " GIFTFALL_VERSION);
}

TEST(CommandLine, ALevelOfOneOwnIsPlayedInTheWindowUnlessAScriptRuns) {
    ShellOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--level", "my level.txt"}, options, error)) << error;
    EXPECT_EQ(options.levelPath, "my level.txt");
    EXPECT_FALSE(options.headless);
    // The same options object again: --script turns headless on, and the second --level path
    // replaces the first.
    ASSERT_TRUE(parse({"--level", "a.txt", "--script", "s"}, options, error)) << error;
    EXPECT_EQ(options.levelPath, "a.txt");
    EXPECT_TRUE(options.headless);
}

// Each error is compared as exact text, so any change of wording must change these cases too.
TEST(CommandLine, RefusalsSayWhatIsWrongOnOneLine) {
    const struct {
        std::vector<const char*> arguments;
        const char* error;
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-f"}, "unknown option '-f'"},
        {{"--windowed", "extra"}, "unknown option 'extra'"},
        {{"--seed"}, "--seed needs N"},
        {{"--seed", "x1"}, "bad seed 'x1'"},
        {{"--frame-ms", "0"}, "bad frame time '0'"},
        {{"--level"}, "--level needs FILE"},
    };
    for (const auto& c : cases) {
        ShellOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, options, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// Every help line that starts with two spaces and "--" counts as one option, and each such option
// must have its own paragraph in the generated manual page.
TEST(CommandLine, HelpFitsOneScreenAndTheManualPageDescribesEveryOption) {
    const std::string help = commandLineHelp();
    std::istringstream helpLines(help);
    std::ifstream manFile(GIFTFALL_BUILD_DIR "/dist/giftfall.6");
    ASSERT_TRUE(manFile) << "the manual page is made when the build is configured";
    const std::string manual((std::istreambuf_iterator<char>(manFile)), std::istreambuf_iterator<char>());
    int lines = 0, options = 0;
    for (std::string line; std::getline(helpLines, line); ++lines) {
        if (!line.starts_with("  --")) continue;
        ++options;
        // The name runs from column 2 to the first space after it. For "  --seed N" this gives
        // "--seed". With no space, find returns npos and substr takes the rest of the line.
        std::string option = line.substr(2, line.find(' ', 2) - 2);
        // troff writes each hyphen of an option as "\-"
        std::string escaped;
        // For example, "--seed" becomes "\-\-seed".
        for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        // a paragraph of its own: .B \-\-flag, or .BI \-\-option " ARGUMENT"
        const bool described = manual.find("\n.B " + escaped + "\n") != std::string::npos ||
                               manual.find("\n.BI " + escaped + " \"") != std::string::npos;
        EXPECT_TRUE(described) << option;
    }
    // The help must fit 24 lines and list exactly 12 options, so adding an option means changing
    // both checks.
    EXPECT_LE(lines, 24) << help;
    EXPECT_EQ(options, 12) << help;
}

} // namespace
