/*
 * Runs a program to its end while collecting its standard output, and looks programs up on PATH.
 * RunProgram blocks its caller, so a cancel during the run has to come from another thread through
 * ProgramCancel, whose mutex keeps the flag and the process id in step. The order at the end
 * matters: read to the end of the output, wait, withdraw the id, then reap.
 */
#include "foundation/RunProgram.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

void ProgramCancel::Cancel()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_cancelled = true;
    if (m_pid > 0)
        kill(m_pid, SIGTERM);
}

bool ProgramCancel::IsCancelled() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_cancelled;
}

// A Cancel that came before the id was recorded had no process to signal. The false returned here
// tells RunProgram to send the signal itself.
bool ProgramCancel::SetRunning(pid_t pid)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_pid = pid;
    return !m_cancelled;
}

ProgramResult RunProgram(std::vector<std::string> const &argv, ProgramCancel *cancel)
{
    ProgramResult result;
    if (argv.empty() || (cancel && cancel->IsCancelled()))
        return result;

    int output[2];
    // Close-on-exec keeps the pipe's own descriptors out of the new program; the copy that dup2
    // makes on standard output does not carry the flag and stays open. Standard error is not
    // redirected.
    if (pipe2(output, O_CLOEXEC) != 0)
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);

    std::vector<char *> args;
    for (std::string const &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    int const spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or the read loop below would never see end of file.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return result;
    }
    if (cancel && !cancel->SetRunning(pid))
        kill(pid, SIGTERM);

    char buffer[4096];
    for (;;) {
        ssize_t const got = read(output[0], buffer, sizeof buffer);
        if (got > 0)
            result.output.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(output[0]);

    // Wait without reaping first: until the zombie is reaped its process id cannot be
    // reused, so a Cancel racing with the end never signals an unrelated process.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    // From here on Cancel just sets its flag. This has to precede waitpid, which releases the id
    // for reuse.
    if (cancel)
        cancel->SetRunning(-1);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // glibc's posix_spawnp reports a program that cannot be executed as an error above.
    result.started = true;
    // A program that exits with 3 gives 3; one ended by a signal, such as the SIGTERM of a cancel,
    // gives -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string FindProgramOnPath(std::string const &name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    char const *path = std::getenv("PATH");
    std::string const folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // "<=" lets an empty last entry count. An empty entry means the current directory, so "/bin:"
    // tries "/bin" and then ".".
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string const folder = end > start ? folders.substr(start, end - start) : ".";
        std::string const candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}
