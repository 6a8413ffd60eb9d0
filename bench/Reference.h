// Reference figures for the benchmarks: other programs (vim, cp, rg, grep) run on the same
// data in the same run, and the fastest time of each, so that a benchmark of ours can print
// its time as a ratio to the reference registered before it.
//
// The machine is shared: every figure is the minimum over the iterations, and the CPU time
// is kept beside the wall time (a wall time well above the CPU time means waiting: for the
// disk, or for other processes).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace bench {

inline double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double Seconds(timeval const &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// User + system time of this process (who == RUSAGE_SELF) or its waited-for children.
inline double CpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

struct Timing {
    double wall = std::numeric_limits<double>::infinity();
    double cpu = std::numeric_limits<double>::infinity();
    void Keep(double wallSeconds, double cpuSeconds)
    {
        wall = std::min(wall, wallSeconds);
        cpu = std::min(cpu, cpuSeconds);
    }
    bool Known() const { return wall != std::numeric_limits<double>::infinity(); }
};

// The fastest time of each reference, by name.
inline std::map<std::string, Timing> &References()
{
    static std::map<std::string, Timing> references;
    return references;
}

// Puts the best times of this benchmark in its counters: wall_ms and cpu_ms; with a
// reference of that name, ref_ms, ref_cpu_ms and ours_per_ref (below 1: faster than the
// reference).
inline void ReportAgainst(benchmark::State &state, Timing const &ours, std::string const &reference)
{
    state.counters["wall_ms"] = ours.wall * 1000;
    state.counters["cpu_ms"] = ours.cpu * 1000;
    auto const found = References().find(reference);
    if (found == References().end() || !found->second.Known())
        return;
    state.counters["ref_ms"] = found->second.wall * 1000;
    state.counters["ref_cpu_ms"] = found->second.cpu * 1000;
    state.counters["ours_per_ref"] = ours.wall / found->second.wall;
}

struct ProgramRun {
    bool ran = false;       // started and ended with status 0, or 1 for "nothing found"
    int64_t outputLines = 0; // line feeds on its standard output
    double wall = 0;
    double cpu = 0;          // the child's user + system time
};

// Runs a program (looked up in PATH) with its output read from a pipe, standard input and
// error on /dev/null.
inline ProgramRun RunProgram(std::vector<std::string> const &arguments)
{
    ProgramRun run;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (std::string const &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    double const cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
    double const start = Now();
    pid_t child = -1;
    int const spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return run;
    }
    static char buffer[1 << 16];
    for (;;) {
        ssize_t const got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        run.outputLines += std::count(buffer, buffer + got, '\n');
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.wall = Now() - start;
    run.cpu = CpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    run.ran = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    return run;
}

// Whether a program can be found in PATH.
inline bool Installed(std::string const &program)
{
    return RunProgram({"sh", "-c", "command -v " + program}).outputLines > 0;
}

} // namespace bench
