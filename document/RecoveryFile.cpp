/*
 * Writes and reads a recovery file: a fixed first line, the header fields, the counted text and a
 * closing checksum line. Writing streams the text through a callback, so it need not be in one
 * piece, and commits only after the length and every write have been checked. Reading loads the
 * whole file, parses the fields in the order they were written and then compares the checksum.
 * HeaderText, ChecksumLine and the parsing in ReadRecoveryFile describe the same layout and must
 * change together.
 */
#include "document/RecoveryFile.h"

#include "foundation/Crc32.h"
#include "foundation/FileRewriter.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::string_view kMagic = "codeplinket-recovery 1\n";

// The path is preceded by its length in bytes, so it may hold blanks or line feeds: "/tmp/a" gives
// "file 6", a line feed, the path and another line feed. The text length is written the same way,
// before any text has been produced.
std::string HeaderText(RecoveryRecord const &header, long long textLength)
{
    std::string text(kMagic);
    text += "writer " + std::to_string(header.writer.pid) + " " + std::to_string(header.writer.startTicks) + "\n";
    text += (header.untitled ? "untitled " : "file ") + std::to_string(header.path.size()) + "\n";
    text += header.path + "\n";
    text += header.dosLineEndings ? "line-ending crlf\n" : "line-ending lf\n";
    text += "text " + std::to_string(textLength) + "\n";
    return text;
}

// Always 15 bytes, which the reader relies on: "crc32 " is 6, the zero-padded digits are 8 and the
// line feed is 1.
std::string ChecksumLine(std::uint32_t crc)
{
    char line[32];
    std::snprintf(line, sizeof line, "crc32 %08x\n", crc);
    return line;
}

// Reads a recovery file field by field; any mismatch leaves ok false.
class Parser {
public:
    explicit Parser(std::string_view bytes) : m_bytes(bytes) {}

    // A failure here or in Decimal or Counted is final: m_ok stays false and later calls fail as
    // well, so calls can be chained and checked once.
    bool Literal(std::string_view text)
    {
        if (!m_ok || m_bytes.substr(m_at, text.size()) != text)
            return m_ok = false;
        m_at += text.size();
        return true;
    }
    // A decimal number ended by the given character.
    template <typename Number>
    bool Decimal(Number &value, char end)
    {
        if (!m_ok)
            return false;
        char const *first = m_bytes.data() + m_at;
        char const *last = m_bytes.data() + m_bytes.size();
        // Stops at the first character that is no digit, which must be the expected end: "42 "
        // with a blank as end gives 42 and moves past the blank. A number too large for its type
        // or cut off by the end of the file fails.
        auto const [stop, error] = std::from_chars(first, last, value);
        if (error != std::errc() || stop == first || stop == last || *stop != end)
            return m_ok = false;
        m_at = static_cast<size_t>(stop - m_bytes.data()) + 1;
        return true;
    }
    // "<n>\n" followed by n bytes and a line feed.
    bool Counted(std::string &out)
    {
        unsigned long long length = 0;
        // Compares with the bytes left instead of adding to the position, so a huge length cannot
        // wrap around. With 10 bytes left, 9 passes and 10 fails, since the closing line feed
        // needs a byte too.
        if (!Decimal(length, '\n') || length > m_bytes.size() - m_at || m_bytes.size() - m_at - length < 1)
            return m_ok = false;
        out.assign(m_bytes.substr(m_at, static_cast<size_t>(length)));
        m_at += static_cast<size_t>(length);
        return Literal("\n");
    }
    // Tries the second word without Literal, because a failed Literal would spoil the parser
    // before the first word had its turn.
    bool Choice(std::string_view first, std::string_view second, bool &isSecond)
    {
        if (m_ok && m_bytes.substr(m_at, second.size()) == second) {
            isSecond = true;
            m_at += second.size();
            return true;
        }
        isSecond = false;
        return Literal(first);
    }
    size_t Position() const { return m_at; }
    bool AtEnd() const { return m_ok && m_at == m_bytes.size(); }
    bool Ok() const { return m_ok; }

private:
    std::string_view m_bytes;
    // Never exceeds m_bytes.size(); substr would throw beyond it.
    size_t m_at = 0;
    bool m_ok = true;
};

// Exactly the digits the writer produces: lower-case hexadecimal.
bool ParseLowerHex(std::string_view digits, std::uint32_t &value)
{
    value = 0;
    for (char c : digits) {
        int const digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        // Each digit shifts the earlier ones up by four bits, so "1a" gives 1 * 16 + 10 = 26.
        // Eight digits just fill the 32 bits.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return !digits.empty();
}

bool ReadWholeFile(std::string const &filePath, std::string &bytes, std::string &reason)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    int const fd = open(filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t const got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            reason = std::strerror(errno);
            close(fd);
            return false;
        }
    }
    close(fd);
    return true;
}

} // namespace

bool WriteRecoveryFile(std::string const &filePath, RecoveryRecord const &header, long long textLength,
                       std::function<bool(std::function<bool(std::string_view)> const &)> const &produceText,
                       std::string &error)
{
    FileRewriter rewriter(filePath);
    // The file holds the document's text, so only its owner may read or write it.
    rewriter.SetModeForNewFile(0600);
    if (!rewriter.Begin()) {
        error = rewriter.Error();
        return false;
    }
    Crc32 crc;
    long long written = 0;
    // Everything written through this enters the checksum; writeText also counts the bytes, so
    // that header bytes are not taken for text.
    auto write = [&](std::string_view bytes) {
        crc.Add(bytes);
        return rewriter.Write(bytes);
    };
    auto writeText = [&](std::string_view bytes) {
        written += static_cast<long long>(bytes.size());
        return write(bytes);
    };
    if (!write(HeaderText(header, textLength)) || !produceText(writeText)) {
        // An empty rewriter error means that the producer itself gave up, not the writing.
        error = rewriter.Error().empty() ? "the text could not be taken" : rewriter.Error();
        return false;
    }
    // The header already promises textLength bytes; a different count would make the reader look
    // for the end of the text in the wrong place.
    if (written != textLength) {
        error = "the text changed while it was written";
        return false;
    }
    // The line feed after the text is still part of the checksum, while the checksum line goes
    // straight to the rewriter because it cannot cover itself.
    if (!write("\n") || !rewriter.Write(ChecksumLine(crc.Value())) || !rewriter.Commit()) {
        error = rewriter.Error();
        return false;
    }
    return true;
}

bool WriteRecoveryFile(std::string const &filePath, RecoveryRecord const &record, std::string &error)
{
    return WriteRecoveryFile(
        filePath, record, static_cast<long long>(record.text.size()),
        [&](std::function<bool(std::string_view)> const &write) { return write(record.text); }, error);
}

RecoveryReadResult ReadRecoveryFile(std::string const &filePath, RecoveryRecord &record, std::string &reason)
{
    std::string bytes;
    if (!ReadWholeFile(filePath, bytes, reason))
        return RecoveryReadResult::Unreadable;

    // Fields are gathered here, so the caller's record stays unchanged unless the whole file
    // proves good.
    RecoveryRecord read;
    Parser parser(bytes);
    bool dos = false;
    bool untitled = false;
    bool const fields = parser.Literal(kMagic) && parser.Literal("writer ") && parser.Decimal(read.writer.pid, ' ') &&
                        parser.Decimal(read.writer.startTicks, '\n') && parser.Choice("file ", "untitled ", untitled) &&
                        parser.Counted(read.path) && parser.Choice("line-ending lf\n", "line-ending crlf\n", dos) &&
                        parser.Literal("text ") && parser.Counted(read.text);
    // The position just past the text's line feed, which is where the writer's checksum ended too.
    size_t const checked = parser.Position();
    std::uint32_t stored = 0;
    // The exact size refuses a cut-off checksum line as well as extra bytes after it. The digits
    // start 6 bytes in, after "crc32 ", and the size test before them keeps the substr in range.
    bool const closing = fields && parser.Literal("crc32 ") && bytes.size() == checked + 15 &&
                         bytes.back() == '\n' && ParseLowerHex(std::string_view(bytes).substr(checked + 6, 8), stored);
    if (!closing) {
        reason = "it is incomplete or not a recovery file";
        return RecoveryReadResult::Damaged;
    }
    Crc32 crc;
    crc.Add(std::string_view(bytes).substr(0, checked));
    if (crc.Value() != stored) {
        reason = "its checksum does not match";
        return RecoveryReadResult::Damaged;
    }
    read.untitled = untitled;
    read.dosLineEndings = dos;
    record = std::move(read);
    return RecoveryReadResult::Read;
}
