/*
 * Runs a child process over three pipes and passes framed messages both ways. Start spawns the
 * child and then three threads: one cuts its output into events, one writes the queued messages,
 * one copies its error output to a log. The queue, the events and the two flags are shared under
 * m_lock. The reader thread alone reaps the child, and the destructor's polling relies on the flag
 * it sets then.
 */
#include "platform/LanguageServerProcess.h"

#include "foundation/FrameLoopWaker.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char **environ;

namespace {

// Takes the status as waitpid fills it in: an exit code of 3 gives "exited with status 3".
std::string DescribeExit(int status)
{
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("ended by signal ") + strsignal(WTERMSIG(status));
    return "ended";
}

bool WriteAll(int fd, std::string_view bytes)
{
    // write may take fewer bytes than asked: if 4096 of 10000 go out, the next round tries the
    // remaining 5904.
    while (!bytes.empty()) {
        ssize_t const written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void CloseFd(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

LanguageServerProcess::~LanguageServerProcess()
{
    {
        std::lock_guard lock(m_lock);
        // The writer checks this flag before the queue, so messages still queued now are not sent.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_pid > 0) {
        // A short grace for the exit the client asked for, then the end: a server that
        // reads nothing could otherwise hold the writer in write() for ever.
        for (int i = 0; i < 20 && !HasExited(); ++i)
            usleep(10000);
        // The first wait lasts up to 200 ms (20 times 10 ms), the one after SIGTERM up to a
        // second.
        if (!HasExited())
            kill(m_pid, SIGTERM);
        for (int i = 0; i < 100 && !HasExited(); ++i)
            usleep(10000);
        if (!HasExited())
            kill(m_pid, SIGKILL);
    }
    // The threads use the descriptors until they end, so the joins come before the closes.
    if (m_writer.joinable())
        m_writer.join();
    if (m_reader.joinable())
        m_reader.join();
    if (m_errorLogger.joinable())
        m_errorLogger.join();
    CloseFd(m_toServer);
    CloseFd(m_fromServer);
    CloseFd(m_errorsFromServer);
}

bool LanguageServerProcess::Start(std::vector<std::string> const &argv, std::string const &folder,
                                  std::string const &logPath, std::string &reason)
{
    if (argv.empty()) {
        reason = "no command";
        return false;
    }
    // Index 0 of each pipe is its read end, 1 its write end. O_CLOEXEC closes these descriptors in
    // the child at exec; the copies dup2 makes at 0, 1 and 2 lack the flag and stay open.
    int input[2], output[2], errors[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        reason = strerror(errno);
        return false;
    }
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) {
        reason = strerror(errno);
        close(input[0]);
        close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char *> args;
    for (auto const &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    int const failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: while it held a write end itself, the reading threads
    // would never see the end of the stream.
    close(input[0]);
    close(output[1]);
    close(errors[1]);
    if (failed != 0) {
        reason = argv[0] + ": " + strerror(failed);
        close(input[1]);
        close(output[0]);
        close(errors[0]);
        return false;
    }
    // These members are set before the threads start, because the threads read them without the
    // lock.
    m_pid = pid;
    m_toServer = input[1];
    m_fromServer = output[0];
    m_errorsFromServer = errors[0];
    m_logPath = logPath;
    m_name = argv[0];
    m_reader = std::thread([this] { ReadOutput(); });
    m_writer = std::thread([this] { WriteInput(); });
    m_errorLogger = std::thread([this] { LogErrors(); });
    return true;
}

void LanguageServerProcess::Send(std::string const &body)
{
    {
        std::lock_guard lock(m_lock);
        m_outgoing.push_back(FrameMessage(body));
    }
    m_wake.notify_all();
}

std::vector<LanguageServerEvent> LanguageServerProcess::TakeEvents()
{
    std::lock_guard lock(m_lock);
    // Taking the list and leaving an empty one is one step under the lock, so no event is lost or
    // taken twice.
    return std::exchange(m_events, {});
}

bool LanguageServerProcess::HasExited() const
{
    std::lock_guard lock(m_lock);
    return m_exited;
}

void LanguageServerProcess::Push(LanguageServerEvent event)
{
    {
        std::lock_guard lock(m_lock);
        m_events.push_back(std::move(event));
    }
    // The event is in the list before the loop is woken, and the lock is already free for
    // TakeEvents.
    WakeFrameLoop();
}

// Until the server closes its output; then its exit status is collected here, off the
// main thread, and reported as the last event.
void LanguageServerProcess::ReadOutput()
{
    FrameReader frames;
    char buffer[65536];
    for (;;) {
        ssize_t const got = read(m_fromServer, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        frames.Feed(std::string_view(buffer, static_cast<size_t>(got)));
        std::string body;
        // One read can complete several messages or none, so frames are drained until Incomplete;
        // a partial message stays buffered for the next read.
        for (;;) {
            FrameReader::Result const result = frames.Next(body);
            if (result == FrameReader::Result::Incomplete)
                break;
            Push({result == FrameReader::Result::Message ? LanguageServerEvent::Kind::Message
                                                         : LanguageServerEvent::Kind::Malformed,
                  std::move(body)});
        }
    }
    int status = 0;
    pid_t waited;
    do
        waited = waitpid(m_pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    {
        std::lock_guard lock(m_lock);
        // Set only once waitpid is done; it ends the writer's wait and the destructor's polling.
        m_exited = true;
    }
    m_wake.notify_all();
    Push({LanguageServerEvent::Kind::Exited, waited == m_pid ? DescribeExit(status) : "ended"});
}

void LanguageServerProcess::WriteInput()
{
    // A server that has gone makes write fail with EPIPE instead of ending the editor.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    for (;;) {
        std::string next;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stopping || m_exited || !m_outgoing.empty(); });
            if (m_stopping || m_exited)
                return;
            next = std::move(m_outgoing.front());
            m_outgoing.pop_front();
        }
        // Written outside the lock: a full pipe can block here, and Send must still be able to
        // queue.
        if (!WriteAll(m_toServer, next))
            return;
    }
}

void LanguageServerProcess::LogErrors()
{
    FILE *log = m_logPath.empty() ? nullptr : fopen(m_logPath.c_str(), "a");
    std::string pending;
    char buffer[4096];
    for (;;) {
        ssize_t const got = read(m_errorsFromServer, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Without a log the pipe is still emptied, since a full one would block the server's
        // writes to standard error.
        if (!log)
            continue;
        pending.append(buffer, static_cast<size_t>(got));
        size_t end;
        // Whole lines only: of "ab\ncd", "ab" is logged and "cd" waits for its newline or the end
        // of the stream.
        while ((end = pending.find('\n')) != std::string::npos) {
            fprintf(log, "%s[%d]: %s\n", m_name.c_str(), static_cast<int>(m_pid), pending.substr(0, end).c_str());
            pending.erase(0, end + 1);
        }
        fflush(log);
    }
    if (log) {
        if (!pending.empty())
            fprintf(log, "%s[%d]: %s\n", m_name.c_str(), static_cast<int>(m_pid), pending.c_str());
        fclose(log);
    }
}
