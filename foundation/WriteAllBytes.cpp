/*
 * Loops over write until the view is empty: if 60 of 100 bytes go out, the next call offers the
 * remaining 40.
 */
#include "foundation/WriteAllBytes.h"

#include <cerrno>
#include <unistd.h>

bool WriteAllBytes(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t const done = write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(done));
    }
    return true;
}
