// The real executable keeps a hand-written settings file through a start and a clean exit.
#include "settings/WidgetHistoryFormat.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <thread>

TEST(SettingsSurviveARun, HandWrittenFileKeepsItsLinesAndGainsTheMissingSettings)
{
    TempDir config;
    std::string const home = config.File("CodePlinket");
    std::string const handWritten =
        "# Code Plinket settings, by hand\n"
        "TabSize = 2\n"
        "\n"
        "  # fonts\n"
        "MainFontSize = 12\n"
        "tabsize.python = 4\n"
        "ScrollRate = 1.5\n";
    std::string const settings = config.Write("CodePlinket/local_settings.txt", handWritten);
    std::string const history = config.Write("CodePlinket/widget_history.txt", "SettingsTestEntry = x y\n");
    chmod(home.c_str(), 0700);

    ProcessOptions options;
    // XDG_CONFIG_HOME points the program at the temporary directory in place of the user's real
    // settings, and SDL's dummy driver with both display variables unset lets it run without a
    // desktop.
    options.environment = {{"SDL_VIDEODRIVER", "dummy"}, {"XDG_CONFIG_HOME", config.Path()}};
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
    ChildProcess editor({PLINKET_EXECUTABLE, "--new-instance"}, options);
    // The program needs time to start: a SIGTERM that comes before it handles the signal would
    // kill it, and the exit status checked below would not be a clean 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(editor.Signal(SIGTERM));
    ProcessResult result;
    ASSERT_TRUE(editor.Wait(result, 20));
    ASSERT_EQ(result.exitStatus, 0) << result.errors;

    std::string const written = ReadFileBytes(settings);
    // The user's lines, in their order and spelling, values in the program's format...
    std::string const kept =
        "# Code Plinket settings, by hand\n"
        "TabSize = 2\n"
        "\n"
        "  # fonts\n"
        "MainFontSize = 12\n"
        "tabsize.python = 4\n"
        "ScrollRate = 1.50\n";
    // Only the last value changes, from 1.5 to 1.50. This has to stop the test on a mismatch,
    // since taking the rest with substr throws if the file is shorter than the kept part.
    ASSERT_EQ(written.substr(0, kept.size()), kept);
    // ...then every registered setting the file lacked.
    std::string const appended = written.substr(kept.size());
    for (char const *line : {"TrimTrailingSpace = 1\n", "PropFontName = DejaVu Sans\n",
                             "MainFontName = DejaVu Sans Mono\n", "GuiFrameColour = null\n",
                             "LoadPreviousFilesOnStartup = 1\n"})
        EXPECT_NE(appended.find(line), std::string::npos) << line;
    // Seven lines kept and 24 appended make 31. Registering another setting that this file lacks
    // changes the second number.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 7 + 24);

    std::string const historyWritten = ReadFileBytes(history);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the file begins with the header, which the hand-written one did not have.
    EXPECT_EQ(historyWritten.rfind(kWidgetHistoryHeader, 0), 0u) << historyWritten;
    EXPECT_NE(historyWritten.find("\nSettingsTestEntry = \"x y\"\n"), std::string::npos) << historyWritten;
}
