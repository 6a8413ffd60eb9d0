#include "app/EntryPoint.h"

#include "app/AppMain.h"
#include "app/CloseSignals.h"
#include "app/CommandLine.h"
#include "app/CrashReport.h"
#include "app/Diagnostics.h"
#include "app/Platform.h"
#include "app/ProgramPaths.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExitNormal = 0;
constexpr int kExitMissingFile = 1;
constexpr int kExitBadUsage = 2;

int ShowHelp()
{
    std::fputs(UsageText(), stdout);
    std::fflush(stdout);
    // Started from a desktop launcher nobody sees standard output: show it in a box too.
    if (!isatty(STDOUT_FILENO) && !isatty(STDIN_FILENO))
        GetPlatform().ShowMessageBox("Code Plinket command line help", UsageText(), MessageBoxButtons::Ok);
    return kExitNormal;
}

int ShowBadUsage(std::string const &problem)
{
    std::fprintf(stderr, "%s\n\n%s", problem.c_str(), UsageText());
    return kExitBadUsage;
}

bool PathExists(std::string const &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0; // a directory passes too
}

} // namespace

int RunCodePlinket(int argc, char **argv)
{
    CommandLine const commandLine = ParseCommandLine(argc, argv);
    if (commandLine.action == CommandLine::Action::ShowHelp)
        return ShowHelp();
    if (commandLine.action == CommandLine::Action::BadUsage)
        return ShowBadUsage(commandLine.problem);

    std::string homeError;
    bool const haveHome = ResolveHomeDirectory(homeError);
    ReleaseAssert(haveHome, "%s", homeError.c_str());
    InstallCrashReport(GetHomeDirectory());
    InstallCloseSignalHandlers();

    std::string file;
    if (!commandLine.file.empty()) {
        file = MakeAbsolutePath(commandLine.file, GetStartingDirectory());
        if (!PathExists(file)) {
            GetPlatform().ShowMessageBox(
                "Code Plinket Error",
                FormatString("Couldn't find specified file:\n\t%s\n\nOriginal command line was:\n\t%s",
                             file.c_str(), commandLine.file.c_str()),
                MessageBoxButtons::Ok);
            return kExitMissingFile;
        }
    }

    return AppMain(file);
}
