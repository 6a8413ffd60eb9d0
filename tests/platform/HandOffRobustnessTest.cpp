// The hand-off when the other side misbehaves: a running instance that has stopped taking
// connections, and senders whose records are refused.
#include "platform/SingleInstance.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class HandOffRobustness : public ::testing::Test {
protected:
    void TearDown() override
    {
        StopInstanceListener();
        for (int fd : m_sockets)
            close(fd);
    }

    sockaddr_un Address() const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, (m_runtime.Path() + "/codeplinket/instance").c_str());
        return address;
    }

    // A client socket of the test, closed at the end.
    int NewSocket(int flags = 0)
    {
        int const fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | flags, 0);
        m_sockets.push_back(fd);
        return fd;
    }

    static std::string Record(std::uint32_t number, std::string const &path)
    {
        std::uint32_t const length = static_cast<std::uint32_t>(path.size() + 1);
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &number, 4);
        std::memcpy(bytes.data() + 4, &length, 4);
        return bytes + path + '\0';
    }

    TempDir m_runtime;
    ScopedEnvironmentVariable m_runtimeVariable{"XDG_RUNTIME_DIR", m_runtime.Path()};
    std::vector<int> m_sockets;
};

// The running instance is stopped (SIGSTOP, a debugger) and its queue of connections is
// full: the new instance gives up connecting after a while and starts on its own.
TEST_F(HandOffRobustness, AnInstanceThatTakesNoConnectionsIsTreatedAsNone)
{
    ASSERT_NE(InstanceSocketPath(true), "");
    sockaddr_un const address = Address();
    int const stopped = NewSocket();
    ASSERT_EQ(bind(stopped, reinterpret_cast<sockaddr const *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(stopped, 1), 0);
    // Fill its queue: a further connection would wait until the instance accepted one.
    int queued = 0;
    for (; queued < 64; ++queued) {
        int const client = NewSocket(SOCK_NONBLOCK);
        if (connect(client, reinterpret_cast<sockaddr const *>(&address), sizeof address) != 0) {
            ASSERT_EQ(errno, EAGAIN) << std::strerror(errno);
            break;
        }
    }
    ASSERT_LT(queued, 64) << "the queue never filled";

    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(static_cast<int>(HandOffToRunningInstance("/tmp/file.txt")));
    // A guard against a hang, not a measurement: the child either ends or is killed.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the new instance hung in connect()";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(HandOffResult::NoInstance));

    // The stopped instance is alive: the new one leaves its socket alone, at once.
    EXPECT_FALSE(StartInstanceListener());
    EXPECT_EQ(access(address.sun_path, F_OK), 0);
}

// A refused sender that sent more than one message reads the refusal, not a connection
// reset: the listener takes in what was sent before it closes.
TEST_F(HandOffRobustness, ARefusedSenderReadsTheRefusalWhateverElseItSent)
{
    ASSERT_TRUE(StartInstanceListener());
    sockaddr_un const address = Address();
    std::string const good = Record(kHandOffMessageNumber, "/tmp/file.txt");
    std::vector<std::string> const cases[] = {
        {Record(7654321, "/tmp/file.txt"), "and more"},
        {good.substr(0, 8), good.substr(8)}, // the header and the path apart
        {"garbage", "garbage", "garbage"},
    };
    for (auto const &messages : cases) {
        SCOPED_TRACE(messages[0].size());
        int const fd = NewSocket();
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr const *>(&address), sizeof address), 0);
        for (std::string const &message : messages)
            ASSERT_EQ(send(fd, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
        std::vector<std::string> opened;
        PollInstanceListener([&](std::string const &path) { opened.push_back(path); });
        char answer = 0;
        ssize_t const got = recv(fd, &answer, 1, MSG_DONTWAIT);
        EXPECT_EQ(got, 1) << std::strerror(errno);
        EXPECT_EQ(answer, 'N');
        EXPECT_TRUE(opened.empty());
    }
}

} // namespace
