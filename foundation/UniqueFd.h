// An owned file descriptor, closed when the owner goes.
#pragma once

#include <unistd.h>

// Holds one descriptor, with -1 for none, and closes it on Reset, on destruction and before a move
// assignment takes another; moves go through Release, which leaves the source at -1 so that two
// owners never close the same descriptor.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd &&other) noexcept : m_fd(other.Release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other) {
            Reset();
            m_fd = other.Release();
        }
        return *this;
    }
    UniqueFd(UniqueFd const &) = delete;
    UniqueFd &operator=(UniqueFd const &) = delete;

    int Get() const { return m_fd; }
    int Release()
    {
        int const fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};
