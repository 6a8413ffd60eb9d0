/*
 * Starts a program with fork and execv, its output and error streams on pipes, and gathers both
 * into strings. Reading goes through Drain, which appends to m_output or m_errors, so text read
 * early by ReadFirstOutputLine or ErrorsSoFar still appears in the result of Wait. A positive
 * m_pid means that the child has not been reaped yet; Wait sets it to -1, after which Signal and
 * the destructor leave that process number alone.
 */
#include "tests/support/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Needs a non-blocking descriptor, or the last read would hang. At end of file it closes the
// descriptor and stores -1 through the reference, which later calls skip and poll ignores.
void Drain(int &fd, std::string &into)
{
    if (fd < 0)
        return;
    char buffer[4096];
    for (;;) {
        ssize_t const got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got == 0) {
            close(fd);
            fd = -1;
        }
        return; // EAGAIN: nothing more for now
    }
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> const &argv, ProcessOptions const &options)
{
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]); close(outPipe[1]);
        close(errPipe[0]); close(errPipe[1]);
        int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        // Removal comes first, so a name in both lists ends up set.
        for (auto const &name : options.unsetEnvironment)
            unsetenv(name.c_str());
        for (auto const &[name, value] : options.environment)
            setenv(name.c_str(), value.c_str(), 1);
        // _exit rather than exit, so the child does not run the parent's exit handlers or flush
        // its copied buffers. Status 126 means the working directory failed, 127 that execv did.
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
            _exit(126);
        std::vector<char *> args;
        for (auto const &arg : argv)
            args.push_back(const_cast<char *>(arg.c_str()));
        args.push_back(nullptr);
        // execv does not search PATH, so the first argument must be a usable path.
        execv(args[0], args.data());
        _exit(127);
    }
    // While the parent held a write end, the pipes would never reach end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    m_outFd = outPipe[0];
    m_errFd = errPipe[0];
    fcntl(m_outFd, F_SETFL, O_NONBLOCK);
    fcntl(m_errFd, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_outFd >= 0)
        close(m_outFd);
    if (m_errFd >= 0)
        close(m_errFd);
}

bool ChildProcess::Signal(int signal)
{
    return m_pid > 0 && kill(m_pid, signal) == 0;
}

bool ChildProcess::ReadFirstOutputLine(std::string &line, double timeoutSeconds)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (m_outFd >= 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd fds[1] = {{m_outFd, POLLIN, 0}};
        poll(fds, 1, 20);
        Drain(m_outFd, m_output);
        // The line is copied, not consumed: a second call returns the same one, and Wait still
        // reports it.
        std::size_t const end = m_output.find('\n');
        if (end != std::string::npos) {
            line = m_output.substr(0, end);
            return true;
        }
    }
    return false;
}

std::string const &ChildProcess::ErrorsSoFar()
{
    Drain(m_errFd, m_errors);
    return m_errors;
}

bool ChildProcess::Wait(ProcessResult &result, double timeoutSeconds)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    bool ended = false;
    while (m_pid > 0) {
        // Both pipes are emptied while waiting, because a child that fills one blocks in write and
        // never ends.
        pollfd fds[2] = {{m_outFd, POLLIN, 0}, {m_errFd, POLLIN, 0}};
        poll(fds, 2, 20);
        Drain(m_outFd, m_output);
        Drain(m_errFd, m_errors);
        pid_t const done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            ended = true;
            m_pid = -1;
            break;
        }
        // On time-out ended stays false, so the result shows exitStatus -1 and termSignal 0, not
        // SIGKILL.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_pid = -1;
            break;
        }
    }
    // Collect whatever is still buffered in the pipes.
    for (int i = 0; i < 50 && (m_outFd >= 0 || m_errFd >= 0); ++i) {
        Drain(m_outFd, m_output);
        Drain(m_errFd, m_errors);
        if (m_outFd >= 0 || m_errFd >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.output = m_output;
    result.errors = m_errors;
    result.exitStatus = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.termSignal = ended && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return ended;
}

ProcessResult RunProcess(std::vector<std::string> const &argv, ProcessOptions const &options)
{
    ChildProcess child(argv, options);
    ProcessResult result;
    child.Wait(result, options.timeoutSeconds);
    return result;
}
