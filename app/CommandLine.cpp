/*
 * Turns the arguments into a plain CommandLine value and supplies the texts and path helpers that
 * go with it. Nothing here prints or exits: the caller acts on the result. The file stays as typed
 * until the caller joins it to the starting directory, which matters because another instance,
 * with a current directory of its own, may be the one to open it.
 */
#include "app/CommandLine.h"

#include "foundation/ProgramVersion.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

char const *UsageText()
{
    return "Usage: codeplinket [options] [filename]\n"
           "\n"
           "When the Plinket is launched with a filename specified, it looks to see\n"
           "if there is another instance of the Plinket already running. If there is\n"
           "a message is sent to the other Plinket to tell it to open the specified\n"
           "file.\n"
           "\n"
           "A folder given instead of a file opens in the file tree, in this window.\n"
           "\n"
           "Options:\n"
           "\t--help\t\tShow this help message.\n"
           "\t--version\tShow the version and the build date.\n"
           "\t--new-instance\tDon't attempt to open the specified file in an\n"
           "\t\t\texisting instance of the Plinket.\n"
           "\t--command-reference\n"
           "\t\t\tPrint every command of the editor, as the README lists them.\n";
}

std::string VersionText()
{
    return std::string("codeplinket ") + ProgramVersion() + " (built " + BuildDate() + ")\n";
}

CommandLine ParseCommandLine(int argc, char const *const *argv)
{
    CommandLine result;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string const argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true; // what follows is a file name, even if it starts with "-"
            continue;
        }
        // A lone "-" counts as an option too and ends as an unknown one, unless "--" came before
        // it.
        if (!optionsEnded && !argument.empty() && argument[0] == '-') {
            if (argument == "--help" || argument == "-h") {
                // The first deciding option wins and the rest is not looked at: "--help --bogus"
                // shows the help, while "--bogus --help" is bad usage.
                result.action = CommandLine::Action::ShowHelp;
                return result;
            }
            if (argument == "--version") {
                result.action = CommandLine::Action::ShowVersion;
                return result;
            }
            if (argument == "--command-reference") {
                result.action = CommandLine::Action::ShowCommandReference;
                return result;
            }
            if (argument == "--new-instance") {
                result.newInstance = true;
                continue;
            }
            result.action = CommandLine::Action::BadUsage;
            result.problem = "Unknown option: " + argument;
            return result;
        }
        if (argument.empty())
            continue; // an empty argument counts as none
        // Options may still follow the file, but a second name is refused: "a.txt b.txt" reports
        // b.txt.
        if (!result.file.empty()) {
            result.action = CommandLine::Action::BadUsage;
            result.problem = "Only one file can be given: " + argument;
            return result;
        }
        result.file = argument;
    }
    return result;
}

std::string MakeAbsolutePath(std::string const &name, std::string const &currentDirectory)
{
    if (!name.empty() && name[0] == '/')
        return name;
    // From "/work", "a.c" becomes "/work/a.c"; from "/" it becomes "/a.c", without a doubled
    // slash. An empty directory, which GetStartingDirectory returns on failure, leaves the name
    // relative. Parts such as ".." are not resolved.
    if (currentDirectory.empty() || currentDirectory.back() == '/')
        return currentDirectory + name;
    return currentDirectory + "/" + name;
}

std::string GetStartingDirectory()
{
    std::vector<char> buffer(256);
    while (!getcwd(buffer.data(), buffer.size())) {
        // ERANGE means only that the buffer is too small, so it is doubled and tried again: a path
        // of 600 bytes is read at the third try, with 1024. Other errors, such as a deleted
        // directory, would not go away with more room.
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}
