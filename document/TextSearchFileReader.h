// Reads a file for searching in blocks of whole lines, with read() into one buffer that is
// kept from file to file (no mapping: a file truncated meanwhile must not crash the editor).
//
// Every block but the file's last ends just after a line feed; a line longer than the
// buffer makes the buffer grow, so no line is ever cut in two. NUL bytes are ordinary bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class LineBlockReader {
public:
    LineBlockReader() = default;
    ~LineBlockReader();
    LineBlockReader(LineBlockReader const &) = delete;
    LineBlockReader &operator=(LineBlockReader const &) = delete;

    // Opens a regular file. False (with Error()) when it cannot be opened or is a
    // directory, FIFO or device.
    bool Open(std::string const &path);
    // The same, for the file name in the open folder (a walk saves looking up the folders
    // of the path again for every file).
    bool OpenAt(int folderFd, char const *name);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Asked before every read, for as long as the reader lives: true ends the file there
    // (a search the user cancelled stops within one read, even in the middle of a huge
    // file or of a line longer than the buffer).
    void SetStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }

    // Moves on to the next block. False at the end of the file, on a read error (Failed()
    // then tells), or when the stop check asked to stop (Stopped()).
    bool NextBlock();
    std::string_view Block() const { return {m_buffer.get(), m_blockEnd}; }
    // The current block ends the file (as its size was at opening).
    bool IsLastBlock() const { return m_endOfFile && m_blockEnd == m_filled; }
    // File offset of the block's first byte.
    int64_t BlockOffset() const { return m_blockOffset; }

    bool Failed() const { return !m_error.empty(); }
    std::string const &Error() const { return m_error; }
    bool Stopped() const { return m_stopped; }
    // A NUL among the file's first 8 KiB (the mark of a binary file), known once the first
    // block was read: the probe costs no reading of its own.
    bool HeadHasNul() const { return m_headHasNul; }

private:
    bool Grow();

    int m_fd = -1;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    size_t m_filled = 0;   // bytes in the buffer
    size_t m_blockEnd = 0; // end of the current block; the rest is the start of a line
    int64_t m_blockOffset = 0;
    bool m_endOfFile = false;
    int64_t m_unread = -1; // bytes of the size at opening not read yet; -1: size unknown
    std::string m_error;
    std::function<bool()> m_stopCheck;
    bool m_stopped = false;
    bool m_headHasNul = false;
};

// Line feeds in the bytes.
size_t CountLineFeeds(char const *data, size_t size);

// Position of the first byte in data[0, size) that is one of bytes[0, count) (1 to 4 of
// them), or size.
size_t FindAnyOfBytes(char const *data, size_t size, unsigned char const *bytes, int count);

// A line of a block: [begin, end) without its break, next = where the following line starts.
struct BlockLine {
    size_t begin = 0;
    size_t end = 0;
    size_t next = 0;
};

// The line of block that starts at begin, its end searched from "from" on (a place known to
// be inside the line). Only a line feed ends a line; a carriage return just before it
// belongs to the break, any other one to the text.
BlockLine LineAt(std::string_view block, size_t begin, size_t from);
inline BlockLine LineAt(std::string_view block, size_t begin)
{
    return LineAt(block, begin, begin);
}
