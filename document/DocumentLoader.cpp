#include "document/DocumentLoader.h"

#include "document/Document.h"
#include "document/LineBuffer.h"
#include "foundation/Diagnostics.h"
#include "foundation/HighResTime.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kReadSize = 64 * 1024;
// Load blocks are sized to the rest of the file, within these bounds.
constexpr size_t kSmallestBlock = 2 * kReadSize;
constexpr size_t kLargestBlock = 64 * 1024 * 1024;
// Lines cut between two looks at the clock.
constexpr int kLinesPerClockCheck = 100;

int64_t g_failReadsAfter = -1;

char const *FileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a directory";
    if (S_ISFIFO(mode))
        return "it is a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device";
    if (S_ISSOCK(mode))
        return "it is a socket";
    return "it is not a regular file";
}

} // namespace

void SetLoadReadFailureForTesting(int64_t afterBytes)
{
    g_failReadsAfter = afterBytes;
}

DocumentLoader::Step DocumentLoader::FailStep(std::string message)
{
    Fail(std::move(message));
    return Step::Failed;
}

DocumentLoader::~DocumentLoader()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool DocumentLoader::Fail(std::string message)
{
    m_error = std::move(message);
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    return false;
}

bool DocumentLoader::Open(std::string const &path)
{
    m_path = path;
    // Look before opening: opening a FIFO would wait for a writer, and opening a device
    // can have effects of its own.
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return Fail(FormatString("Couldn't open '%s': %s", path.c_str(), std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        return Fail(FormatString("Couldn't open '%s': %s", path.c_str(), FileKind(status.st_mode)));

    // Non-blocking in case the name was swapped for a FIFO since the look; checked again below.
    m_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0)
        return Fail(FormatString("Couldn't open '%s': %s", path.c_str(), std::strerror(errno)));
    if (fstat(m_fd, &status) != 0)
        return Fail(FormatString("Couldn't open '%s': %s", path.c_str(), std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        return Fail(FormatString("Couldn't open '%s': %s", path.c_str(), FileKind(status.st_mode)));
    int const flags = fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);

    m_stamp = StampFromStatus(status);
    m_total = std::max<int64_t>(static_cast<int64_t>(status.st_size), 0);
    return true;
}

int DocumentLoader::Progress() const
{
    if (m_total <= 0)
        return m_fd < 0 ? 100 : 0;
    int64_t const percent = m_consumed * 100 / m_total;
    return static_cast<int>(std::clamp<int64_t>(percent, 0, 100));
}

int DocumentLoader::LineEnding() const
{
    if (m_breaks.crlf == 0 && m_breaks.lf == 0)
        return Document::kLineEndingUnix;
    if (m_breaks.crlf != m_breaks.lf)
        return m_breaks.crlf > m_breaks.lf ? Document::kLineEndingDos : Document::kLineEndingUnix;
    return m_breaks.lastWasCrlf ? Document::kLineEndingDos : Document::kLineEndingUnix;
}

// Starts a new load block, carrying over the part of the line read so far.
bool DocumentLoader::NextBlock(LineBuffer &lines)
{
    size_t const partial = m_filled - m_lineStart;
    if (partial >= static_cast<size_t>(INT_MAX) - kReadSize)
        return Fail(FormatString("Couldn't open '%s': a line is longer than 2 GB", m_path.c_str()));
    int64_t const remaining = std::max<int64_t>(m_total - m_consumed, 0);
    size_t size = std::clamp(static_cast<size_t>(remaining) + kReadSize, kSmallestBlock, kLargestBlock);
    // Never more than a line may hold: a longer line fills its block and is refused here.
    size = std::min(std::max(size, partial * 2 + kReadSize), static_cast<size_t>(INT_MAX));
    char *block = nullptr;
    if (m_lineStart == 0 && partial > 0) {
        // The block holds only the start of one long line: it grows instead of being copied.
        block = lines.GrowLastLoadBlock(size, partial);
    } else {
        block = lines.NewLoadBlock(size);
        if (partial > 0)
            std::memcpy(block, m_block + m_lineStart, partial);
    }
    m_block = block;
    m_blockSize = size;
    m_filled = partial;
    m_lineStart = 0;
    return true;
}

DocumentLoader::Step DocumentLoader::ReadLines(LineBuffer &lines, double deadline)
{
    if (m_fd < 0)
        return m_error.empty() ? Step::Finished : Step::Failed;
    for (;;) {
        // The complete lines at hand, a batch at a time between two looks at the clock.
        while (m_linesAtHand) {
            if (!CutLines(lines))
                return Step::Failed;
            if (GetHighResTime() > deadline)
                return Step::MoreToCome;
        }

        if (m_filled == m_blockSize && !NextBlock(lines))
            return Step::Failed;
        size_t const room = std::min(kReadSize, m_blockSize - m_filled);
        ssize_t got;
        do {
            got = read(m_fd, m_block + m_filled, room);
        } while (got < 0 && errno == EINTR);
        if (g_failReadsAfter >= 0 && m_consumed >= g_failReadsAfter) {
            got = -1;
            errno = EIO;
        }
        if (got < 0)
            return FailStep(FormatString("Couldn't read '%s': %s", m_path.c_str(), std::strerror(errno)));
        if (got == 0) {
            // The end of the file: what is left is the last line, even when empty.
            lines.AppendLastLoadedLine(m_block, m_lineStart, m_filled - m_lineStart);
            close(m_fd);
            m_fd = -1;
            return Step::Finished;
        }
        // Only the new bytes can complete the line being read.
        m_linesAtHand = std::memchr(m_block + m_filled, '\n', static_cast<size_t>(got)) != nullptr;
        m_filled += static_cast<size_t>(got);
        m_consumed += got;
        if (!m_linesAtHand && GetHighResTime() > deadline)
            return Step::MoreToCome;
    }
}

bool DocumentLoader::CutLines(LineBuffer &lines)
{
    int const before = lines.Count();
    m_lineStart = lines.AppendLoadedLines(m_block, m_lineStart, m_filled, m_breaks, kLinesPerClockCheck);
    if (lines.Count() - before < kLinesPerClockCheck) {
        m_linesAtHand = false;
        if (std::memchr(m_block + m_lineStart, '\n', m_filled - m_lineStart))
            return Fail(FormatString("Couldn't open '%s': too many lines", m_path.c_str()));
    }
    return true;
}
