/*
 * Reads a whole file into a heap buffer that the object owns until Close, the next Open or
 * destruction. Open drops the old contents first and sets the open flag as its last step but one,
 * so a failed Open leaves the object closed with the reason in m_error.
 */
#include "foundation/MappedFile.h"

#include "foundation/FileSystem.h"
#include "foundation/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

bool MappedFile::Open(std::string const &path)
{
    Close();
    UniqueFd file(OpenRegularFileForReading(path, &m_error));
    if (file.Get() < 0)
        return false;
    struct stat info;
    if (fstat(file.Get(), &info) != 0) {
        m_error = std::strerror(errno);
        return false;
    }
    int64_t const expected = static_cast<int64_t>(info.st_size);
    if (expected > 0) {
        posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
        std::unique_ptr<char[]> view(new (std::nothrow) char[static_cast<size_t>(expected)]);
        if (!view) {
            m_error = std::strerror(ENOMEM);
            return false;
        }
        // pread takes its offset from done, so a short read simply continues: with 100 bytes
        // expected and 60 read, the next call asks for 40 at offset 60.
        int64_t done = 0;
        while (done < expected) {
            ssize_t const got = pread(file.Get(), view.get() + done, static_cast<size_t>(expected - done), done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                m_error = std::strerror(errno);
                return false;
            }
            if (got == 0)
                break; // truncated while being read: keep what is there
            done += got;
        }
        // The count actually read, which is less than the buffer's length when the file shrank.
        m_size = done;
        if (done > 0)
            m_view = std::move(view);
    }
    m_open = true;
    m_error.clear();
    return true;
}

void MappedFile::Close()
{
    m_view.reset();
    m_size = 0;
    m_open = false;
}
