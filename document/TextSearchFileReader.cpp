/*
 * Hands out a file as successive blocks of whole lines and provides the byte searches for working
 * through them. Open checks the file and resets the state; each NextBlock then moves the
 * unfinished line behind the current block to the buffer's front and reads on until a line feed or
 * the end turns up. m_blockEnd divides the buffer into the block and that leftover, so a view from
 * Block() holds only until the next NextBlock or Open. After a failure or a stop, NextBlock keeps
 * returning false until a file is opened again.
 */
#include "document/TextSearchFileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Big enough that a block costs one read call and a handful of searches, small enough to
// stay in the processor's cache.
constexpr size_t kInitialBuffer = 256 * 1024;
constexpr size_t kBinaryProbe = 8192;

} // namespace

LineBlockReader::~LineBlockReader()
{
    Close();
}

bool LineBlockReader::Open(std::string const &path)
{
    return OpenAt(AT_FDCWD, path.c_str());
}

bool LineBlockReader::OpenAt(int folderFd, char const *name)
{
    Close();
    m_error.clear();
    m_stopped = false;
    m_headHasNul = false;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    int const fd = openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        // The error text is taken before close(), which may change errno.
        m_error = std::strerror(errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        m_error = S_ISDIR(info.st_mode) ? "Is a directory" : "Not a regular file";
        close(fd);
        return false;
    }
    // The size seen now ends the reading: no last read just to learn of the end (a file
    // that grows meanwhile is searched as it was when opened; one that shrinks ends at its
    // end). A size of 0 may be a file whose size the system does not know: read to the end.
    m_unread = info.st_size > 0 ? static_cast<int64_t>(info.st_size) : -1;
    if (!m_buffer) {
        m_buffer.reset(new (std::nothrow) char[kInitialBuffer]);
        if (!m_buffer) {
            m_error = std::strerror(ENOMEM);
            close(fd);
            return false;
        }
        m_capacity = kInitialBuffer;
    }
    // Set only after every check has passed, so a failed open leaves IsOpen() false and no
    // descriptor behind.
    m_fd = fd;
    m_filled = 0;
    m_blockEnd = 0;
    m_blockOffset = 0;
    m_endOfFile = false;
    return true;
}

// The buffer and the error text stay: the buffer serves the next file, and Failed() still answers
// after closing.
void LineBlockReader::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_filled = 0;
    m_blockEnd = 0;
}

// Doubles the buffer, keeping its bytes at the same offsets; pointers into the old one become
// invalid. On failure the old buffer stays in place.
bool LineBlockReader::Grow()
{
    size_t const capacity = m_capacity * 2;
    std::unique_ptr<char[]> bigger(new (std::nothrow) char[capacity]);
    if (!bigger) {
        m_error = std::strerror(ENOMEM);
        return false;
    }
    std::memcpy(bigger.get(), m_buffer.get(), m_filled);
    m_buffer = std::move(bigger);
    m_capacity = capacity;
    return true;
}

bool LineBlockReader::NextBlock()
{
    if (m_fd < 0 || Failed() || m_stopped)
        return false;
    // The start of a line left over from the last block moves to the front.
    size_t const rest = m_filled - m_blockEnd;
    // With 100 bytes filled and the block ending at 80, the last 20 move to the front and the
    // block offset advances by 80. The ranges may overlap, hence memmove.
    if (rest > 0 && m_blockEnd > 0)
        std::memmove(m_buffer.get(), m_buffer.get() + m_blockEnd, rest);
    m_blockOffset += static_cast<int64_t>(m_blockEnd);
    m_filled = rest;
    m_blockEnd = 0;

    size_t searchedTo = 0; // no line feed before this
    for (;;) {
        // What is left at the end is the last block, even without a line feed; when nothing is
        // left, the file is done.
        if (m_endOfFile) {
            m_blockEnd = m_filled;
            return m_blockEnd > 0;
        }
        if (m_stopCheck && m_stopCheck()) {
            m_stopped = true;
            m_blockEnd = 0;
            return false;
        }
        // A full buffer at this point holds no line feed at all, so one line is longer than the
        // buffer.
        if (m_filled == m_capacity && !Grow())
            return false;
        ssize_t const got = read(m_fd, m_buffer.get() + m_filled, m_capacity - m_filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_error = std::strerror(errno);
            return false;
        }
        if (got == 0) {
            m_endOfFile = true;
            continue;
        }
        // Worked out before m_filled grows: the buffer still starts at the file's first byte and
        // the probed range is not yet full.
        bool const head = m_blockOffset == 0 && m_filled < kBinaryProbe;
        m_filled += static_cast<size_t>(got);
        if (head)
            m_headHasNul = m_headHasNul || std::memchr(m_buffer.get(), 0, std::min(m_filled, kBinaryProbe)) != nullptr;
        if (m_unread > 0) {
            // A read can return more than was left if the file grew; the minimum stops the count
            // at 0, since a negative value means an unknown size.
            m_unread -= std::min<int64_t>(got, m_unread);
            m_endOfFile = m_unread == 0;
        }
        // Searching backwards gives the longest run of whole lines. Starting at searchedTo spares
        // scanning a long line's earlier bytes again after every read.
        void const *lastFeed = memrchr(m_buffer.get() + searchedTo, '\n', m_filled - searchedTo);
        if (lastFeed) {
            m_blockEnd = static_cast<size_t>(static_cast<char const *>(lastFeed) - m_buffer.get()) + 1;
            return true;
        }
        searchedTo = m_filled;
    }
}

size_t CountLineFeeds(char const *data, size_t size)
{
    size_t count = 0;
    size_t i = 0;
#if defined(__SSE2__)
    __m128i const feed = _mm_set1_epi8('\n');
    while (i + 16 <= size) {
        // Per-byte counters of up to 255 line feeds each, summed every 255 rounds at most.
        size_t const rounds = std::min<size_t>((size - i) / 16, 255);
        __m128i sums = _mm_setzero_si128();
        for (size_t round = 0; round < rounds; ++round, i += 16) {
            __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const *>(data + i));
            // A matching byte compares as 0xFF, which is -1, so subtracting it adds one to that
            // byte's counter.
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, feed));
        }
        // Adds up the eight counters of each half, at most 8 * 255 = 2040; the shift by 8 bytes
        // then brings the upper half's total down.
        __m128i const totals = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si32(totals)) +
                 static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(totals, 8)));
    }
#endif
    // Takes the bytes that don't fill 16: of 100 bytes, 96 are counted above and 4 here.
    for (; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

// count must be at least 1, as bytes[0] is read unconditionally.
size_t FindAnyOfBytes(char const *data, size_t size, unsigned char const *bytes, int count)
{
    if (count == 1) {
        void const *found = std::memchr(data, bytes[0], size);
        return found ? static_cast<size_t>(static_cast<char const *>(found) - data) : size;
    }
    // Unused slots repeat the first byte.
    unsigned char const b0 = bytes[0];
    unsigned char const b1 = count > 1 ? bytes[1] : b0;
    unsigned char const b2 = count > 2 ? bytes[2] : b0;
    unsigned char const b3 = count > 3 ? bytes[3] : b0;
    size_t i = 0;
#if defined(__SSE2__)
    __m128i const v0 = _mm_set1_epi8(static_cast<char>(b0));
    __m128i const v1 = _mm_set1_epi8(static_cast<char>(b1));
    __m128i const v2 = _mm_set1_epi8(static_cast<char>(b2));
    __m128i const v3 = _mm_set1_epi8(static_cast<char>(b3));
    for (; i + 16 <= size; i += 16) {
        __m128i const chunk = _mm_loadu_si128(reinterpret_cast<__m128i const *>(data + i));
        __m128i const hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, v0), _mm_cmpeq_epi8(chunk, v1)),
                                          _mm_or_si128(_mm_cmpeq_epi8(chunk, v2), _mm_cmpeq_epi8(chunk, v3)));
        int const mask = _mm_movemask_epi8(hits);
        // Bit n of the mask stands for byte i + n, so the lowest set bit is the first hit.
        // __builtin_ctz is undefined for 0, hence the test.
        if (mask)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < size; ++i) {
        unsigned char const c = static_cast<unsigned char>(data[i]);
        if (c == b0 || c == b1 || c == b2 || c == b3)
            return i;
    }
    return size;
}

BlockLine LineAt(std::string_view block, size_t begin, size_t from)
{
    BlockLine line;
    line.begin = begin;
    void const *feed = from < block.size() ? std::memchr(block.data() + from, '\n', block.size() - from) : nullptr;
    if (!feed) {
        line.end = line.next = block.size();
        return line;
    }
    size_t const at = static_cast<size_t>(static_cast<char const *>(feed) - block.data());
    // In "ab\r\ncd" the first line has end 2 and next 4; the second has no feed, so both are 6.
    // Requiring at > begin keeps an empty line from looking at the byte before its own start.
    line.end = at > begin && block[at - 1] == '\r' ? at - 1 : at;
    line.next = at + 1;
    return line;
}
