/*
 * Runs a command line through the shell and hands its output to a callback, all on the calling
 * thread. One loop alternates between asking whether the shell has ended and draining a pipe
 * shared by both output streams.
 */
#include "scripting/ShellCommand.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kPollMilliseconds = 50;

// Reads what is there now; false once the pipe is closed (or broken).
bool ReadAvailable(int fd, std::function<void(std::string_view)> const &output)
{
    char buffer[4096];
    for (;;) {
        ssize_t const got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            output(std::string_view(buffer, static_cast<size_t>(got)));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // An empty pipe gives EAGAIN and stays open; a read of 0 means that every write end is
        // closed. The descriptor must be non-blocking, or this loop would hang here.
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

} // namespace

int RunShellCommand(std::string const &commandLine, std::function<void(std::string_view)> const &output)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    char shell[] = "/bin/sh";
    char dashC[] = "-c";
    char *argv[] = {shell, dashC, const_cast<char *>(commandLine.c_str()), nullptr};
    pid_t pid = -1;
    int const spawned = posix_spawn(&pid, shell, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held its own write end, the pipe would not report its end.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return -1;
    }
    fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);

    // Until the shell ends: a background program may keep the pipe open much longer.
    int status = -1;
    bool open = true;
    for (;;) {
        pid_t const ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR))
            break;
        if (open) {
            pollfd ready{pipeEnds[0], POLLIN, 0};
            // Wakes at once for output, otherwise after 50 ms to look at the shell again.
            poll(&ready, 1, kPollMilliseconds);
            open = ReadAvailable(pipeEnds[0], output);
        } else {
            // Polling a closed pipe would return immediately and spin, so this only sleeps.
            poll(nullptr, 0, kPollMilliseconds);
        }
    }
    // Takes what was written between the last read and the shell's end.
    if (open)
        ReadAvailable(pipeEnds[0], output);
    close(pipeEnds[0]);
    // Still encoded: on Linux "exit 3" gives 768, not 3.
    return status;
}
