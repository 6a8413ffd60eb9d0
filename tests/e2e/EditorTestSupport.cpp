/*
 * Prepares the data directory and process options for running the editor without a display, and
 * polls the file system for what a run leaves behind. A test fills its data directory first, then
 * hands it with a private home to HeadlessOptions.
 */
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/UserFolders.h"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

void CopyShippedData(TempDir const &data)
{
    std::filesystem::copy(PLINKET_DATA_DIR, data.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void AppendToStartupScript(TempDir const &data, std::string const &code)
{
    std::string const path = data.File("startup.py");
    // The leading newline keeps the added code off a last line that has no line break of its own.
    WriteFileBytes(path, ReadFileBytes(path) + "\n" + code);
}

bool PathExists(std::string const &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Existence is checked before the deadline, so a file already there gives true even with zero
// seconds. A file may appear before its content is complete.
bool WaitForFile(std::string const &path, double seconds)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!PathExists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

ProcessOptions HeadlessOptions(TempDir const &config, TempDir const &data)
{
    ProcessOptions options;
    options.environment = {{"SDL_VIDEODRIVER", "dummy"}, {"CODEPLINKET_DATA", data.Path()}};
    SetUserFolders(options.environment, config.Path());
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
    options.timeoutSeconds = 30;
    return options;
}
