#include "foundation/ProcessIdentity.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Field 22 of /proc/<pid>/stat; 0 when it cannot be read. The command name (field 2) may
// hold spaces and parentheses, so the fields are counted from its closing parenthesis.
unsigned long long ReadStartTicks(pid_t pid)
{
    std::string const path = "/proc/" + std::to_string(pid) + "/stat";
    FILE *file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
    char buffer[1024];
    size_t const got = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[got] = 0;
    char const *field = std::strrchr(buffer, ')');
    if (!field)
        return 0;
    // After ")" come fields 3, 4, ...: skip to field 22.
    for (int index = 2; index < 22 && field; ++index)
        field = std::strchr(field + 1, ' ');
    return field ? std::strtoull(field + 1, nullptr, 10) : 0;
}

} // namespace

ProcessIdentity CurrentProcessIdentity()
{
    pid_t const pid = getpid();
    return ProcessIdentity{pid, ReadStartTicks(pid)};
}

bool IsProcessAlive(ProcessIdentity const &identity)
{
    if (identity.pid <= 0)
        return false;
    if (kill(identity.pid, 0) != 0 && errno != EPERM)
        return false;
    unsigned long long const ticks = ReadStartTicks(identity.pid);
    // Without /proc the id alone has to do.
    return ticks == 0 || identity.startTicks == 0 || ticks == identity.startTicks;
}
