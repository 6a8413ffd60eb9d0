#include "platform/SingleInstance.h"

#include "foundation/Diagnostics.h"
#include "foundation/HighResTime.h"
#include "foundation/Service.h"
#include "foundation/UniqueFd.h"
#include "platform/AppWindow.h"
#include "platform/FramePacer.h"
#include "platform/ReadableWakeUp.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kAccepted = 'Y';
constexpr char kRefused = 'N';
constexpr std::size_t kHeaderBytes = 8; // message number, path length
// A connected sender has this long to deliver its record.
constexpr double kSenderDeadlineSeconds = 2.0;
// While a connection's record is still on its way, the frame loop looks again this soon.
constexpr double kPendingRecheckSeconds = 0.01;
// A sender that keeps sending after a refused record is not read for ever.
constexpr int kMaxDiscardedMessages = 64;

// The directory must be ours alone: a directory another user made could carry their
// socket, which would then receive our paths.
bool IsPrivateDirectory(std::string const &directory)
{
    struct stat info;
    if (lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && chmod(directory.c_str(), 0700) != 0)
        return false;
    return true;
}

// In the temporary folder the user's TMPDIR names, else /tmp.
std::string FallbackSocketDirectory()
{
    char const *temporary = std::getenv("TMPDIR");
    std::string const base = temporary && temporary[0] == '/' ? temporary : "/tmp";
    return base + (base.back() == '/' ? "" : "/") + "codeplinket-" + std::to_string(geteuid());
}

// The runtime folder when it is there; a runtime folder that is named but missing (a
// session that never made it, a stale variable) falls back to the private folder in /tmp,
// on both sides of the hand-off alike.
bool RuntimeFolderUsable(char const *runtime)
{
    struct stat info;
    return runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string SocketDirectory()
{
    char const *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (RuntimeFolderUsable(runtime))
        return std::string(runtime) + "/codeplinket";
    return FallbackSocketDirectory();
}

bool FillAddress(std::string const &path, sockaddr_un &address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool PeerIsOurUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == geteuid();
}

// Connects to the socket. A listener that takes no connections (stopped, in a debugger)
// with a full queue would keep connect() waiting for ever: after timeoutMs it fails with
// EAGAIN, and with 0 it fails at once. error receives errno on failure.
UniqueFd ConnectTo(std::string const &path, int timeoutMs, int &error)
{
    error = EINVAL;
    sockaddr_un address;
    if (!FillAddress(path, address))
        return UniqueFd();
    UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | (timeoutMs == 0 ? SOCK_NONBLOCK : 0), 0));
    if (fd.Get() < 0) {
        error = errno;
        return UniqueFd();
    }
    // For a local socket the send timeout bounds connect() too, and later the send.
    timeval const timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (timeoutMs > 0 && setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) {
        error = errno;
        return UniqueFd();
    }
    if (connect(fd.Get(), reinterpret_cast<sockaddr const *>(&address), sizeof address) != 0) {
        error = errno;
        return UniqueFd();
    }
    error = 0;
    return fd;
}

// Why a record cannot be used, or nullptr when it carries a good path.
char const *CheckRecord(char const *record, std::size_t size)
{
    if (size < kHeaderBytes + 2)
        return "too short";
    if (size > kHeaderBytes + kMaxHandOffPathBytes)
        return "too long";
    std::uint32_t number = 0;
    std::uint32_t length = 0;
    std::memcpy(&number, record, 4);
    std::memcpy(&length, record + 4, 4);
    if (number != kHandOffMessageNumber)
        return "wrong message number";
    if (length != size - kHeaderBytes)
        return "length does not match";
    char const *path = record + kHeaderBytes;
    if (path[length - 1] != '\0' || std::memchr(path, '\0', length - 1) != nullptr)
        return "path not terminated";
    if (path[0] != '/')
        return "path not absolute";
    return nullptr;
}

// Sends the one-byte answer, then takes in whatever else the sender sent: closing with
// unread data would reset the connection, and the sender would never read the answer.
void Answer(int fd, char answer)
{
    send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    char discard[256];
    for (int i = 0; i < kMaxDiscardedMessages; ++i) {
        if (recv(fd, discard, sizeof discard, MSG_DONTWAIT | MSG_TRUNC) <= 0)
            break;
    }
}

class Listener {
public:
    ~Listener() { Stop(); }

    bool Start()
    {
        if (m_fd.Get() >= 0)
            return true;
        std::string const path = InstanceSocketPath(true);
        sockaddr_un address;
        if (!FillAddress(path, address))
            return false;
        UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (fd.Get() < 0)
            return false;
        if (bind(fd.Get(), reinterpret_cast<sockaddr const *>(&address), sizeof address) != 0) {
            if (errno != EADDRINUSE)
                return false;
            // A running instance owns it, also one whose queue is full (EAGAIN).
            int error = 0;
            if (ConnectTo(path, 0, error).Get() >= 0 || error == EAGAIN)
                return false;
            // Left behind by an instance that crashed: replace it.
            unlink(path.c_str());
            if (bind(fd.Get(), reinterpret_cast<sockaddr const *>(&address), sizeof address) != 0)
                return false;
        }
        if (listen(fd.Get(), 16) != 0) {
            unlink(path.c_str());
            return false;
        }
        struct stat info;
        if (stat(path.c_str(), &info) == 0)
            m_inode = info.st_ino;
        m_fd = std::move(fd);
        m_path = path;
        m_owner = getpid();
        // A second instance waits for its answer: a connection wakes the resting frame loop.
        m_connectionWakeUp.Start(m_fd.Get());
        return true;
    }

    void Stop()
    {
        if (m_fd.Get() < 0)
            return;
        m_connectionWakeUp.Stop();
        m_pending.clear();
        m_fd.Reset();
        // Only the process that made the socket removes it (not a forked child), and only
        // while it is still ours (not one a later instance put there).
        struct stat info;
        if (getpid() == m_owner && stat(m_path.c_str(), &info) == 0 && info.st_ino == m_inode)
            unlink(m_path.c_str());
    }

    void Poll(std::function<void(std::string const &)> const &openFile)
    {
        if (m_fd.Get() < 0)
            return;
        double const now = GetHighResTime();
        for (;;) {
            UniqueFd connection(accept4(m_fd.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (connection.Get() < 0)
                break;
            if (!PeerIsOurUser(connection.Get())) {
                DebugOut("Hand-off refused: sender is another user\n");
                Answer(connection.Get(), kRefused);
                continue;
            }
            m_pending.push_back({std::move(connection), now + kSenderDeadlineSeconds});
        }
        m_connectionWakeUp.Rearm();
        for (std::size_t i = 0; i < m_pending.size();) {
            if (ReadRecord(m_pending[i], now, openFile))
                m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        if (!m_pending.empty())
            GetFramePacer().RequestWakeUpBy(now + kPendingRecheckSeconds);
    }

private:
    struct Pending {
        UniqueFd fd;
        double deadline;
    };

    // True when the connection is finished with.
    bool ReadRecord(Pending &pending, double now, std::function<void(std::string const &)> const &openFile)
    {
        std::vector<char> record(kHeaderBytes + kMaxHandOffPathBytes + 1);
        ssize_t const size = recv(pending.fd.Get(), record.data(), record.size(), MSG_DONTWAIT | MSG_TRUNC);
        if (size < 0)
            return !(errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) || now > pending.deadline;
        if (size == 0)
            return true; // the sender gave up
        // With MSG_TRUNC the size is the record's full length, even beyond the buffer.
        if (char const *problem = CheckRecord(record.data(), static_cast<std::size_t>(size))) {
            DebugOut("Hand-off refused: %s\n", problem);
            Answer(pending.fd.Get(), kRefused);
            return true;
        }
        std::string const path(record.data() + kHeaderBytes);
        if (openFile)
            openFile(path);
        if (AppWindow *window = Service<AppWindow>::Get())
            window->Raise();
        Answer(pending.fd.Get(), kAccepted);
        return true;
    }

    UniqueFd m_fd;
    std::string m_path;
    ino_t m_inode = 0;
    pid_t m_owner = 0;
    std::vector<Pending> m_pending;
    ReadableWakeUp m_connectionWakeUp;
};

Listener &TheListener()
{
    static Listener listener;
    return listener;
}

} // namespace

std::string InstanceSocketPath(bool create)
{
    std::string const directory = SocketDirectory();
    if (create && mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    if (!IsPrivateDirectory(directory))
        return std::string();
    return directory + "/instance";
}

std::string InstanceSocketNotice()
{
    char const *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !runtime[0] || RuntimeFolderUsable(runtime))
        return std::string();
    return "XDG_RUNTIME_DIR names '" + std::string(runtime) + "', which is not a folder: files opened from " +
           "other starts of the editor come through " + FallbackSocketDirectory() + " instead.";
}

HandOffResult HandOffToRunningInstance(std::string const &absolutePath)
{
    std::string const socketPath = InstanceSocketPath(false);
    if (socketPath.empty())
        return HandOffResult::NoInstance;
    // Nobody listening, or an instance that has not taken a connection for a while: this
    // process opens the file in a window of its own.
    int error = 0;
    UniqueFd fd = ConnectTo(socketPath, kHandOffConnectTimeoutMs, error);
    if (fd.Get() < 0)
        return HandOffResult::NoInstance;
    if (!PeerIsOurUser(fd.Get()))
        return HandOffResult::NoInstance; // never hand a path to another user's program
    if (absolutePath.empty() || absolutePath[0] != '/' || absolutePath.size() + 1 > kMaxHandOffPathBytes)
        return HandOffResult::Failed;

    std::uint32_t const number = kHandOffMessageNumber;
    std::uint32_t const length = static_cast<std::uint32_t>(absolutePath.size() + 1);
    std::string record(kHeaderBytes, '\0');
    std::memcpy(record.data(), &number, 4);
    std::memcpy(record.data() + 4, &length, 4);
    record.append(absolutePath.c_str(), length);
    if (send(fd.Get(), record.data(), record.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(record.size()))
        return HandOffResult::Failed;

    pollfd waiting{fd.Get(), POLLIN, 0};
    int ready;
    do {
        ready = poll(&waiting, 1, kHandOffAnswerTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    char answer = 0;
    if (ready == 1 && recv(fd.Get(), &answer, 1, 0) == 1 && answer == kAccepted)
        return HandOffResult::HandedOff;
    return HandOffResult::Failed;
}

bool StartInstanceListener()
{
    return TheListener().Start();
}

void PollInstanceListener(std::function<void(std::string const &path)> openFile)
{
    TheListener().Poll(openFile);
}

void StopInstanceListener()
{
    TheListener().Stop();
}
