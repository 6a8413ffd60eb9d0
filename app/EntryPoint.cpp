#include "app/EntryPoint.h"

#include "app/AppMain.h"
#include "app/CommandLine.h"
#include "app/CommandReference.h"
#include "foundation/CrashReport.h"
#include "foundation/Diagnostics.h"
#include "foundation/FileSystem.h"
#include "foundation/ProgramPaths.h"
#include "foundation/Service.h"
#include "platform/CloseSignals.h"
#include "platform/Platform.h"
#include "platform/SdlPlatform.h"
#include "platform/SingleInstance.h"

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
    if (!isatty(STDOUT_FILENO) && !isatty(STDIN_FILENO)) {
        if (std::unique_ptr<SdlPlatform> platform = CreateSdlPlatform())
            platform->ShowMessageBox("Code Plinket command line help", UsageText(), MessageBoxButtons::Ok);
    }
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

// The services live on this stack from here until the function returns, when they are
// ended in the reverse order: the platform, made first, shuts the window system down last.
// A fatal stop ends the process without any of that.
int RunWithServices(CommandLine const &commandLine, ServiceStack &services)
{
    // Message boxes work from here on; without SDL the headless platform answers.
    AddPlatformService(services, CreateSdlPlatform());

    auto paths = std::make_unique<ProgramPaths>();
    std::string homeError;
    bool const haveHome = ResolveProgramPaths(*paths, homeError);
    ReleaseAssert(haveHome, "%s", homeError.c_str());
    if (int const moved = MoveStateOutOfHome(*paths))
        DebugOut("Moved %d of the editor's remembered files to %s\n", moved, paths->stateDirectory.c_str());
    InstallCrashReport(paths->stateDirectory);
    services.Add<ProgramPaths>(std::move(paths));
    InstallCloseSignalHandlers();

    std::string file;
    if (!commandLine.file.empty()) {
        file = MakeAbsolutePath(commandLine.file, GetStartingDirectory());
        if (!PathExists(file)) {
            ShowMessageBox("Code Plinket Error",
                           FormatString("Couldn't find specified file:\n\t%s\n\nOriginal command line was:\n\t%s",
                                        file.c_str(), commandLine.file.c_str()),
                           MessageBoxButtons::Ok);
            return kExitMissingFile;
        }
    }

    // A folder is shown in this window's file tree, never handed to another window.
    if (!file.empty() && !IsDirectory(file) && !commandLine.newInstance) {
        switch (HandOffToRunningInstance(file)) {
        case HandOffResult::HandedOff:
            return kExitNormal;
        case HandOffResult::Failed:
            // Better a second window than a file the user asked for and never saw.
            DebugOut("The running instance did not take '%s'; opening it here\n", file.c_str());
            return AppMain(file, services);
        case HandOffResult::NoInstance:
            break;
        }
    }
    // A new instance listens too when nobody else does (a running instance's socket is left
    // alone), so that later starts find a window to hand their files to.
    std::string const socketNotice = InstanceSocketNotice();
    if (!socketNotice.empty())
        std::fprintf(stderr, "%s\n", socketNotice.c_str());
    StartInstanceListener();

    return AppMain(file, services);
}

} // namespace

int RunCodePlinket(int argc, char **argv)
{
    CommandLine const commandLine = ParseCommandLine(argc, argv);
    if (commandLine.action == CommandLine::Action::ShowHelp)
        return ShowHelp();
    if (commandLine.action == CommandLine::Action::ShowVersion) {
        std::fputs(VersionText().c_str(), stdout);
        return kExitNormal;
    }
    if (commandLine.action == CommandLine::Action::ShowCommandReference) {
        std::fputs(MakeCommandReference().c_str(), stdout);
        return kExitNormal;
    }
    if (commandLine.action == CommandLine::Action::BadUsage)
        return ShowBadUsage(commandLine.problem);
    ServiceStack services;
    return RunWithServices(commandLine, services);
}
