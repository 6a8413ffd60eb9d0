/*
 * Runs an installed tree's program and checks its desktop files against what the build's own
 * executable reports. The build's --version output is the reference: the installed program must
 * print the same text, and the release number in the metainfo is cut out of it. Both checks report
 * through gtest from void functions, so a failed ASSERT leaves only the helper and its caller
 * carries on.
 */
#include "tests/e2e/InstalledProgram.h"

#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserFolders.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <csignal>

std::string LineAfter(std::string const &text, std::string const &prefix)
{
    // The newline put before both strings lets the first line match too, and makes the position
    // found that of the prefix in the text itself: for "A=1\nExec=x" and "Exec=" it is 4.
    size_t const at = ("\n" + text).find("\n" + prefix);
    if (at == std::string::npos)
        return "";
    size_t const start = at + prefix.size();
    // On a last line without a newline, find gives npos and the huge count is cut at the text's
    // end.
    return text.substr(start, text.find('\n', start) - start);
}

std::string BuildDirectory()
{
    std::string const executable = PLINKET_EXECUTABLE;
    return executable.substr(0, executable.rfind('/'));
}

std::string BuildVersionLine()
{
    return RunProcess({PLINKET_EXECUTABLE, "--version"}).output;
}

void ExpectInstalledProgramRuns(std::string const &prefix)
{
    std::string const program = prefix + "/bin/codeplinket";
    ProcessResult const version = RunProcess({program, "--version"});
    EXPECT_EQ(version.exitStatus, 0) << version.errors;
    EXPECT_EQ(version.output, BuildVersionLine());

    // The installed start-up script reports that it ran: the program found share/ by itself.
    TempDir config;
    TempDir work;
    std::string const marker = work.File("started.txt");
    std::string const script = prefix + "/share/codeplinket/data/startup.py";
    // This changes the installed tree itself, so the prefix must be writable and its script keeps
    // the added line afterwards.
    ASSERT_TRUE(WriteFileBytes(script, ReadFileBytes(script) + "\nopen(" "'" + marker + "', 'w').write('ran')\n"));
    std::string const file = work.Write("notes.txt", "a line\n");

    ProcessOptions options;
    options.environment = {{"SDL_VIDEODRIVER", "dummy"}};
    SetUserFolders(options.environment, config.Path());
    // An inherited CODEPLINKET_DATA could name the data folder and hide a failed search for
    // share/.
    options.unsetEnvironment = {"CODEPLINKET_DATA", "DISPLAY", "WAYLAND_DISPLAY"};
    options.workingDirectory = work.Path();
    ChildProcess editor({program, "--new-instance", file}, options);
    // Kept for later instead of asserted here, so that the editor is still ended and its error
    // output can go into the message.
    bool const started = WaitForFile(marker, 20);
    ASSERT_TRUE(editor.Signal(SIGTERM));
    ProcessResult result;
    ASSERT_TRUE(editor.Wait(result, 20)) << "the installed program did not end after SIGTERM";
    EXPECT_TRUE(started) << "the installed start-up script did not run\n" << result.errors;
    // Zero here means the program exited by itself on SIGTERM instead of being killed by it.
    EXPECT_EQ(result.termSignal, 0);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(ReadFileBytes(file), "a line\n");
}

void ExpectDesktopMetadataValid(std::string const &prefix)
{
    std::string const metainfo = prefix + "/share/metainfo/org.codeplinket.CodePlinket.metainfo.xml";
    std::string const text = ReadFileBytes(metainfo);
    ASSERT_FALSE(text.empty()) << metainfo;
    // The release it names is this build's version.
    std::string const version = BuildVersionLine();
    // "codeplinket " is 12 characters; in "codeplinket 1.2.3 (built" the next space is at 17,
    // which leaves 5 characters, "1.2.3".
    std::string const number = version.substr(12, version.find(' ', 12) - 12); // "codeplinket X.Y.Z (built ..."
    EXPECT_NE(text.find("<release version=\"" + number + "\""), std::string::npos) << text;
    ProcessResult const validated = RunProcess({FindProgram("appstreamcli"), "validate", "--no-net", metainfo});
    EXPECT_EQ(validated.exitStatus, 0) << validated.output << validated.errors;

    std::string const manual = prefix + "/share/man/man1/codeplinket.1.gz";
    ProcessOptions plain;
    plain.environment = {{"MANWIDTH", "80"}, {"LC_ALL", "C.UTF-8"}};
    ProcessResult const rendered = RunProcess({FindProgram("man"), "--warnings", "-l", manual}, plain);
    EXPECT_EQ(rendered.exitStatus, 0) << rendered.errors;
    // Warnings go to the error output and need not change the exit status, so both are checked.
    EXPECT_EQ(rendered.errors, "") << "the manual page has warnings";
    for (char const *section : {"NAME", "SYNOPSIS", "OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS", "--version",
                                "--new-instance", "CODEPLINKET_DATA"})
        EXPECT_NE(rendered.output.find(section), std::string::npos) << section;
}
