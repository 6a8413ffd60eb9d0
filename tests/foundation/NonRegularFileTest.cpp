// A FIFO or a device where a data file is expected: every reader refuses it at once instead
// of waiting in open() for a writer that never comes, or reading without end.
#include "foundation/BmpLoader.h"
#include "foundation/FileSystem.h"
#include "foundation/MappedFile.h"
#include "foundation/TextReader.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs the reader in a child process, so that a reader that blocks cannot hang the test:
// true when it finished and refused the file.
bool RefusesWithoutBlocking(std::function<bool()> const &refuses)
{
    pid_t const child = fork();
    if (child == 0)
        _exit(refuses() ? 0 : 1);
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the reader blocked";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(NonRegularFile, EveryReaderRefusesFifosAndDevicesAtOnce)
{
    TempDir dir;
    std::string const fifo = dir.File("icon.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    struct Reader {
        char const *name;
        std::function<bool(std::string const &)> refuses;
    };
    Reader const readers[] = {
        {"BMP loader", [](std::string const &path) { return LoadBmp(path) == nullptr; }},
        {"text file reader", [](std::string const &path) { return !TextFileReader(path).IsOpen(); }},
        {"whole-file view", [](std::string const &path) { return !MappedFile().Open(path); }},
        {"open for reading", [](std::string const &path) {
             std::string error;
             int const fd = OpenRegularFileForReading(path, &error);
             return fd < 0 && error == "Not a regular file";
         }},
    };
    // A FIFO nobody writes to, and a device that never ends.
    for (std::string const &path : {fifo, std::string("/dev/zero")}) {
        for (Reader const &reader : readers) {
            SCOPED_TRACE(std::string(reader.name) + " on " + path);
            EXPECT_TRUE(RefusesWithoutBlocking([&] { return reader.refuses(path); }));
        }
    }
}

TEST(NonRegularFile, OpenForReadingGivesABlockingDescriptorOfARegularFile)
{
    TempDir dir;
    std::string const path = dir.Write("plain.txt", "text");
    std::string error;
    int const fd = OpenRegularFileForReading(path, &error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    char buffer[8];
    EXPECT_EQ(read(fd, buffer, sizeof buffer), 4);
    close(fd);

    EXPECT_LT(OpenRegularFileForReading(dir.Path(), &error), 0);
    EXPECT_EQ(error, "Is a directory");
    EXPECT_LT(OpenRegularFileForReading(dir.File("missing"), &error), 0);
    EXPECT_EQ(error, "No such file or directory");
}
