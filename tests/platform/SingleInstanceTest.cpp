// The single-instance hand-off between real processes over the real socket.
#include "foundation/Service.h"
#include "platform/AppWindow.h"
#include "platform/InputManager.h"
#include "platform/SingleInstance.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/Process.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Plays the running instance inside the test process and lets a second one reach it over a Unix
// socket. A test starts the listener and then has to call PollInstanceListener itself, because a
// sender gets its answer from that polling. The sender is a forked child, a thread, a raw socket
// or the real executable, and paths that are accepted collect in m_opened. A temporary
// XDG_RUNTIME_DIR gives the fixture a socket of its own, apart from an editor the user has open.
// TearDown stops the listener before it clears the services.
class HandOff : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Also runs after tests that stopped the listener themselves or never had one, so stopping
        // twice has to be allowed.
        StopInstanceListener();
        m_services.Clear();
    }

    // Spelled out here instead of asking InstanceSocketPath, so that a change of the location
    // shows up as a failure.
    std::string SocketPath() const { return m_runtime.Path() + "/codeplinket/instance"; }

    // Runs HandOffToRunningInstance in a child process while this one keeps polling, as
    // the frame loop does. Returns the child's result.
    HandOffResult HandOffFromChild(std::string const &path, std::function<void()> beforeConnect = {})
    {
        // The child starts with a copy of this process, including its environment, so it looks for
        // the socket in the same runtime folder.
        pid_t const child = fork();
        if (child == 0) {
            if (beforeConnect)
                beforeConnect();
            // The result travels as the exit status, which keeps just its low 8 bits. _exit skips
            // destructors and exit handlers; a normal return would let the child go on with the
            // tests and clean up folders the parent still uses.
            _exit(static_cast<int>(HandOffToRunningInstance(path)));
        }
        int status = 0;
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // WNOHANG returns 0 while the child still runs. A blocking wait would stop the polling
        // that the child's answer depends on.
        while (waitpid(child, &status, WNOHANG) == 0) {
            PollInstanceListener([this](std::string const &opened) { m_opened.push_back(opened); });
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                // The killed child still has to be collected, or it would stay behind as a zombie.
                waitpid(child, &status, 0);
                ADD_FAILURE() << "the sender did not finish";
                return HandOffResult::Failed;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The exit status means something only if the child ended by itself and not through a
        // signal.
        EXPECT_TRUE(WIFEXITED(status));
        return static_cast<HandOffResult>(WEXITSTATUS(status));
    }

    // A raw client of the listener: sends the bytes, lets the listener poll, and returns
    // the answer byte (0 when the connection closed without one).
    char SendRaw(std::string const &bytes)
    {
        // A SEQPACKET socket keeps message boundaries, so one send arrives as one record.
        int const fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, SocketPath().c_str());
        // This succeeds before the listener has polled, because the kernel queues the connection;
        // that is why one thread can play both sides.
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0) << std::strerror(errno);
        // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE that
        // would end the test program.
        EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        PollInstanceListener([this](std::string const &opened) { m_opened.push_back(opened); });
        char answer = 0;
        // The single poll above must have answered already. Without waiting, a missing answer
        // gives -1 and a closed connection 0, and both become the answer 0.
        if (recv(fd, &answer, 1, MSG_DONTWAIT) != 1)
            answer = 0;
        close(fd);
        return answer;
    }

    // Builds a record from two 4-byte numbers in the machine's byte order, followed by the
    // payload. The length is passed separately, so a test can state one that does not fit the
    // payload.
    static std::string Record(std::uint32_t number, std::uint32_t length, std::string const &payload)
    {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &number, 4);
        std::memcpy(bytes.data() + 4, &length, 4);
        return bytes + payload;
    }

    static std::string GoodRecord(std::string const &path)
    {
        // The length counts the closing zero: "/tmp/file.txt" has 13 characters, so the length is
        // 14 and the whole record 22 bytes.
        return Record(kHandOffMessageNumber, static_cast<std::uint32_t>(path.size() + 1), path + '\0');
    }

    // Must be declared before m_runtimeVariable, which is initialised from its path. Destruction
    // runs the other way round, so the folder outlives the variable that names it.
    TempDir m_runtime;
    ScopedEnvironmentVariable m_runtimeVariable{"XDG_RUNTIME_DIR", m_runtime.Path()};
    ServiceStack m_services;
    std::vector<std::string> m_opened;
};

TEST_F(HandOff, ASecondProcessHandsItsFileToTheFirstWhichRaisesItsWindow)
{
    FakePlatform platform;
    ASSERT_NE(m_services.Add<AppWindow>(CreateAppWindow(0, 0, 800, 600, false)), nullptr);
    ASSERT_TRUE(StartInstanceListener());

    struct stat info;
    ASSERT_EQ(stat((m_runtime.Path() + "/codeplinket").c_str(), &info), 0);
    // The mask drops the file type bits; what is left must give access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(HandOffFromChild("/home/someone/a file.txt"), HandOffResult::HandedOff);
    EXPECT_EQ(m_opened, std::vector<std::string>{"/home/someone/a file.txt"});
    EXPECT_EQ(platform.m_raises, 1);
}

TEST_F(HandOff, AConnectionEndsTheFrameLoopsRestAndTheFileOpensInTheNextFrame)
{
    FakePlatform platform;
    ASSERT_TRUE(StartInstanceListener());
    GetPlatform().WaitForEvents(0.0);

    // Atomic because this thread reads it while the sender writes it. The plain result needs no
    // such care, since it is read after the join.
    std::atomic<bool> done{false};
    HandOffResult result = HandOffResult::Failed;
    std::thread sender([&] {
        result = HandOffToRunningInstance("/home/someone/woken.txt");
        done = true;
    });
    // The loop rests as when idle; only the sender's connection can end this in time.
    bool const woken = GetPlatform().WaitForEvents(10.0);
    // Waking up does not open the file. The polling does, and it goes on until the sender has its
    // answer.
    while (!done) {
        PollInstanceListener([this](std::string const &opened) { m_opened.push_back(opened); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sender.join();
    // Stopped while the local FakePlatform still exists; TearDown runs after it is gone.
    StopInstanceListener();
    EXPECT_TRUE(woken) << "the rest lasted its full time although a second instance connected";
    EXPECT_EQ(result, HandOffResult::HandedOff);
    EXPECT_EQ(m_opened, std::vector<std::string>{"/home/someone/woken.txt"});
}

TEST_F(HandOff, WithoutAListenerTheSecondProcessStartsNormally)
{
    // No directory at all, then a directory without a socket.
    EXPECT_EQ(HandOffToRunningInstance("/tmp/x.txt"), HandOffResult::NoInstance);
    // Starting and stopping once leaves the directory in place but no socket in it, which is the
    // second case.
    ASSERT_TRUE(StartInstanceListener());
    StopInstanceListener();
    struct stat info;
    EXPECT_NE(stat(SocketPath().c_str(), &info), 0) << "the listener removes its socket";
    EXPECT_EQ(HandOffToRunningInstance("/tmp/x.txt"), HandOffResult::NoInstance);
}

TEST_F(HandOff, AStaleSocketFromACrashIsReplaced)
{
    // Called with true for its effect as well: it creates the directory that the bind below needs.
    ASSERT_NE(InstanceSocketPath(true), "");
    {
        // A socket file nobody listens on, as a crashed instance leaves it.
        int const fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, SocketPath().c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        // Closing a bound Unix socket does not remove its file, so the path now leads to a socket
        // that refuses connections.
        close(fd);
    }
    EXPECT_EQ(HandOffToRunningInstance("/tmp/x.txt"), HandOffResult::NoInstance);
    // A bind fails on a path that exists, so a successful start means the dead file was removed
    // first.
    ASSERT_TRUE(StartInstanceListener());
    EXPECT_EQ(HandOffFromChild("/tmp/after-crash.txt"), HandOffResult::HandedOff);
    EXPECT_EQ(m_opened, std::vector<std::string>{"/tmp/after-crash.txt"});
}

TEST_F(HandOff, ALiveInstancesSocketIsNotTaken)
{
    ASSERT_NE(InstanceSocketPath(true), "");
    int const live = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, SocketPath().c_str());
    ASSERT_EQ(bind(live, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // This call is the difference from the stale socket above: connections now succeed, so the
    // file counts as in use.
    ASSERT_EQ(listen(live, 4), 0);
    EXPECT_FALSE(StartInstanceListener());
    struct stat info;
    EXPECT_EQ(stat(SocketPath().c_str(), &info), 0);
    close(live);
    // The listener never started and so does not clean up; the test removes the file it made.
    unlink(SocketPath().c_str());
}

TEST_F(HandOff, MalformedRecordsAreRefusedAndNothingIsOpened)
{
    ASSERT_TRUE(StartInstanceListener());
    std::string const path = "/tmp/file.txt";
    // Each record breaks one rule. "hello" is shorter than the 8-byte header, and a length of 1
    // leaves room for the terminator alone. In the record with a zero inside, 8 path bytes and the
    // terminator do match the stated 9, so the length check cannot be what refuses it.
    struct {
        char const *name;
        std::string bytes;
    } const cases[] = {
        {"garbage", "hello"},
        {"empty path", Record(kHandOffMessageNumber, 1, std::string(1, '\0'))},
        {"wrong number", Record(7654321, static_cast<std::uint32_t>(path.size() + 1), path + '\0')},
        {"length larger than sent", Record(kHandOffMessageNumber, 100, path + '\0')},
        {"length smaller than sent", Record(kHandOffMessageNumber, 3, path + '\0')},
        {"no terminator", Record(kHandOffMessageNumber, static_cast<std::uint32_t>(path.size()), path)},
        {"zero inside the path", Record(kHandOffMessageNumber, 9, std::string("/tmp\0x.c", 8) + '\0')},
        {"relative path", GoodRecord("file.txt")},
        {"oversized", GoodRecord("/" + std::string(kMaxHandOffPathBytes + 100, 'a'))},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal is an explicit 'N'; a connection closed without a word would give 0 and fail
        // here.
        EXPECT_EQ(SendRaw(c.bytes), 'N');
    }
    EXPECT_TRUE(m_opened.empty());

    // The same harness with a good record is accepted, so the refusals above are real.
    EXPECT_EQ(SendRaw(GoodRecord(path)), 'Y');
    EXPECT_EQ(m_opened, std::vector<std::string>{path});
}

TEST_F(HandOff, ASlowSenderDoesNotStopTheFrameLoop)
{
    ASSERT_TRUE(StartInstanceListener());
    int const fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, SocketPath().c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    auto const start = std::chrono::steady_clock::now();
    // The connection is waiting but holds no record yet. The poll has to return at once and keep
    // the connection for a later call.
    PollInstanceListener([this](std::string const &opened) { m_opened.push_back(opened); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(m_opened.empty());

    std::string const record = GoodRecord("/tmp/late.txt");
    ASSERT_EQ(send(fd, record.data(), record.size(), MSG_NOSIGNAL), static_cast<ssize_t>(record.size()));
    // The record is taken from the connection made before the first poll, without connecting
    // again.
    PollInstanceListener([this](std::string const &opened) { m_opened.push_back(opened); });
    EXPECT_EQ(m_opened, std::vector<std::string>{"/tmp/late.txt"});
    close(fd);
}

TEST_F(HandOff, AnotherUsersRecordIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to send as another user";
    ASSERT_TRUE(StartInstanceListener());
    // Let the other user reach the socket at all; the listener must still refuse it.
    std::string const directory = m_runtime.Path() + "/codeplinket";
    // Others may now pass through both folders and write to the socket, which connecting requires,
    // so file permissions no longer keep the other user out.
    ASSERT_EQ(chmod(m_runtime.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(directory.c_str(), 0711), 0);
    ASSERT_EQ(chmod(SocketPath().c_str(), 0777), 0);

    HandOffResult const result = HandOffFromChild("/etc/shadow", [] {
        // The group goes first: once the user ID is given up, the process may no longer change its
        // group. This runs in the child, so the parent stays root.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
    });
    // The sender sees a listener of another user (root) and keeps its path to itself;
    // either way nothing was opened.
    EXPECT_NE(result, HandOffResult::HandedOff);
    EXPECT_TRUE(m_opened.empty());

    // A raw foreign sender that ignores that check is refused by the listener.
    pid_t const child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
        int const fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, SocketPath().c_str());
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            _exit(98);
        std::string const record = GoodRecord("/etc/shadow");
        send(fd, record.data(), record.size(), MSG_NOSIGNAL);
        char answer = 0;
        // Exit status 0 means the listener accepted the record, 1 that it refused or closed; 98
        // and 99 above mark a failed setup.
        _exit(recv(fd, &answer, 1, 0) == 1 && answer == 'Y' ? 0 : 1);
    }
    int status = 0;
    // The child blocks in recv, so the polling has to continue until it has exited.
    while (waitpid(child, &status, WNOHANG) == 0) {
        PollInstanceListener([this](std::string const &opened) { m_opened.push_back(opened); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "98/99: the test could not act as another user";
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(HandOff, AForeignOwnedSocketDirectoryIsNotUsed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the directory to another user";
    std::string const directory = m_runtime.Path() + "/codeplinket";
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    // The mode is the expected 0700 and just the owner is wrong, so the refusals below come from
    // the owner check.
    ASSERT_EQ(chown(directory.c_str(), 65534, 65534), 0);
    EXPECT_EQ(InstanceSocketPath(true), "");
    EXPECT_FALSE(StartInstanceListener());
    EXPECT_EQ(HandOffToRunningInstance("/tmp/x.txt"), HandOffResult::NoInstance);
}

// The real program as the second instance: it hands its file over and exits 0 at once.
TEST_F(HandOff, TheRealExecutableHandsItsFileOverAndExitsZero)
{
    TempDir config;
    TempDir work;
    std::string const file = work.Write("notes.txt", "hello\n");
    ASSERT_TRUE(StartInstanceListener());

    ProcessOptions options;
    options.environment = {{"SDL_VIDEODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", m_runtime.Path()}};
    SetUserFolders(options.environment, config.Path());
    // Without these the child cannot open a window on the desktop of whoever runs the tests.
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.workingDirectory = work.Path();
    // The name is relative to the child's working directory, yet the full path is expected below.
    // The sender has to complete it, because the listener runs in another directory and refuses
    // relative paths.
    ChildProcess second({PLINKET_EXECUTABLE, "notes.txt"}, options);

    // The frame loop's polling, on a thread while this one waits for the child.
    std::atomic<bool> stop{false};
    std::thread frameLoop([&] {
        while (!stop) {
            PollInstanceListener([this](std::string const &opened) { m_opened.push_back(opened); });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ProcessResult result;
    bool const finished = second.Wait(result, 15.0);
    stop = true;
    // Joined before the ASSERT, which may return early: destroying a thread that is still joinable
    // ends the program. The join also ensures m_opened is no longer written when it is read.
    frameLoop.join();
    ASSERT_TRUE(finished) << "the second instance did not exit";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(m_opened, std::vector<std::string>{file});
}

// A runtime folder that is named but missing falls back to the private folder in /tmp on
// both sides, and says so; without the fallback no socket was made and nothing was said.
TEST_F(HandOff, AMissingRuntimeFolderFallsBackToAPrivateFolderAndSaysSo)
{
    std::string const missing = m_runtime.Path() + "/not-there";
    // Overrides the fixture's variable until the end of this test.
    ScopedEnvironmentVariable runtime{"XDG_RUNTIME_DIR", missing};
    TempDir temporary;
    ScopedEnvironmentVariable temporaryFolder{"TMPDIR", temporary.Path()};
    // The user ID in the name keeps the folders of different users apart, as they may share one
    // temporary folder.
    std::string const fallback = temporary.Path() + "/codeplinket-" + std::to_string(geteuid());
    EXPECT_EQ(InstanceSocketPath(true), fallback + "/instance");
    std::string const notice = InstanceSocketNotice();
    EXPECT_NE(notice.find(missing), std::string::npos) << notice;
    EXPECT_NE(notice.find(fallback), std::string::npos) << notice;

    ASSERT_TRUE(StartInstanceListener());
    // The forked child inherits both variables, so it arrives at the same fallback path on its
    // own.
    EXPECT_EQ(HandOffFromChild("/tmp/fallback.txt"), HandOffResult::HandedOff);
    EXPECT_EQ(m_opened, std::vector<std::string>{"/tmp/fallback.txt"});
    struct stat info;
    ASSERT_EQ(stat(fallback.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(HandOff, AnExistingRuntimeFolderIsUsedWithoutANotice)
{
    EXPECT_EQ(InstanceSocketPath(true), SocketPath());
    // An empty notice means there is nothing to tell the user.
    EXPECT_EQ(InstanceSocketNotice(), "");
}

// An editor started with --new-instance still takes later starts' files when it is the only
// one running.
TEST_F(HandOff, ANewInstanceListensWhenNoOtherDoes)
{
    TempDir config;
    TempDir work;
    std::string const file = work.Write("notes.txt", "hello\n");
    ProcessOptions options;
    options.environment = {{"SDL_VIDEODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", m_runtime.Path()}};
    SetUserFolders(options.environment, config.Path());
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.workingDirectory = work.Path();
    options.timeoutSeconds = 20;
    // Here the real program is the listener, and the test's own listener stays off.
    ChildProcess first({PLINKET_EXECUTABLE, "--new-instance"}, options);
    struct stat info;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The socket file is the sign that the first editor is up, so its appearance is awaited, for
    // at most 20 seconds.
    while (stat(SocketPath().c_str(), &info) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(stat(SocketPath().c_str(), &info), 0) << "the new instance made no socket\n" << first.ErrorsSoFar();

    // Handed over: the second start exits 0 instead of running an editor of its own.
    ProcessResult const second = RunProcess({PLINKET_EXECUTABLE, "notes.txt"}, options);
    EXPECT_EQ(second.exitStatus, 0) << second.errors;

    ASSERT_TRUE(first.Signal(SIGTERM));
    ProcessResult result;
    ASSERT_TRUE(first.Wait(result, 20));
    // Status 0 after SIGTERM means the editor handled the signal and shut down in order, not that
    // the signal killed it.
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
