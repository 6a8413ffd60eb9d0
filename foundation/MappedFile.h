// A read-only view of a whole file, as the searches use it.
//
// The file is read into memory rather than mapped: when another program truncates a mapped
// file, touching the lost pages kills the process. The view is a snapshot of the file as it
// was read; a file that shrinks meanwhile gives the shorter contents.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() = default;
    MappedFile(MappedFile const &) = delete;
    MappedFile &operator=(MappedFile const &) = delete;

    // Reads the regular file. An empty file opens with size 0 and no view. False (with
    // Error()) for a missing or unreadable file, a directory, a FIFO or a device.
    bool Open(std::string const &path);
    void Close();

    bool IsOpen() const { return m_open; }
    // The file's bytes (nullptr when the size is 0).
    char const *View() const { return m_view.get(); }
    int64_t Size() const { return m_size; }
    std::string const &Error() const { return m_error; }

private:
    std::unique_ptr<char[]> m_view;
    int64_t m_size = 0;
    bool m_open = false;
    std::string m_error;
};
