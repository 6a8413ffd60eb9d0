/*
 * Writes and reads recovery files: a text header, the base text and a checksum line, with journal
 * records after them. A write fills a temporary file, which is synced and then renamed over the
 * real one. A read maps the file, parses the fields in the order they were written, compares the
 * checksum and only then replays the journal on the base. Writer and reader share one layout, so a
 * change to either needs the same change in the other.
 */
#include "document/RecoveryFile.h"

#include "foundation/Crc32.h"
#include "foundation/WriteAllBytes.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kMagic = "codeplinket-recovery 2\n";

// The path follows its own length, so it can be read back even if it holds a line feed. The header
// ends with the length that the text, produced later, must turn out to have.
std::string HeaderText(RecoveryRecord const &header, long long textLength)
{
    std::string text(kMagic);
    text += "writer " + std::to_string(header.writer.pid) + " " + std::to_string(header.writer.startTicks) + "\n";
    text += (header.untitled ? "untitled " : "file ") + std::to_string(header.path.size()) + "\n";
    text += header.path + "\n";
    text += header.dosLineEndings ? "line-ending crlf" : "line-ending lf";
    text += header.baseAsRead ? " as-read\n" : "\n";
    text += "base " + std::to_string(textLength) + "\n";
    return text;
}

// Takes 15 bytes for any value: 6 for the name and space, 8 digits and a line feed.
// ReplayRecoveryFile relies on these offsets.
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

    // A failure sticks: once m_ok is false the later reads fail too, so a chain of them needs one
    // check at the end.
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
        auto const [stop, error] = std::from_chars(first, last, value);
        // The end character has to be present, so a number cut off by the end of the file is
        // refused and not read short.
        if (error != std::errc() || stop == first || stop == last || *stop != end)
            return m_ok = false;
        m_at = static_cast<size_t>(stop - m_bytes.data()) + 1;
        return true;
    }
    // "<n>\n" followed by n bytes and a line feed.
    bool Counted(std::string_view &out)
    {
        unsigned long long length = 0;
        // The length is compared with what is left before it is subtracted, or a huge one would
        // wrap around. A count of 3, a line feed, abc and a line feed give abc and move six bytes
        // on.
        if (!Decimal(length, '\n') || length > m_bytes.size() - m_at || m_bytes.size() - m_at - length < 1)
            return m_ok = false;
        out = m_bytes.substr(m_at, static_cast<size_t>(length));
        m_at += static_cast<size_t>(length);
        return Literal("\n");
    }
    bool Choice(std::string_view first, std::string_view second, bool &isSecond)
    {
        if (m_ok && m_bytes.substr(m_at, second.size()) == second) {
            isSecond = true;
            m_at += second.size();
            return true;
        }
        isSecond = false;
        // When neither text matches, this call records the failure.
        return Literal(first);
    }
    size_t Position() const { return m_at; }
    bool Ok() const { return m_ok; }

private:
    std::string_view m_bytes;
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
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return !digits.empty();
}

// A file's bytes mapped for reading: in the system's file cache, not copied.
class MappedFile {
public:
    bool Open(std::string const &filePath, std::string &reason)
    {
        int const fd = open(filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            reason = std::strerror(errno);
            return false;
        }
        struct stat status {};
        bool ok = fstat(fd, &status) == 0;
        // mmap refuses a length of zero, so an empty file opens without a mapping and yields no
        // bytes, which the parser then turns down.
        if (ok && status.st_size > 0) {
            void *const data = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            ok = data != MAP_FAILED;
            if (ok) {
                m_data = static_cast<char const *>(data);
                m_size = static_cast<size_t>(status.st_size);
                madvise(data, m_size, MADV_SEQUENTIAL);
            }
        }
        // errno is read before close, which may change it. The mapping stays valid without the
        // descriptor.
        if (!ok)
            reason = std::strerror(errno);
        close(fd);
        return ok;
    }
    ~MappedFile()
    {
        if (m_data)
            munmap(const_cast<char *>(m_data), m_size);
    }
    std::string_view Bytes() const { return {m_data, m_size}; }

private:
    char const *m_data = nullptr;
    size_t m_size = 0;
};

std::string DirectoryOf(std::string const &path)
{
    // "/a/b" gives "/a", "/a" gives "/", and a bare name gives the current folder.
    size_t const slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

bool WriteRecoveryBase(std::string const &tempPath, RecoveryRecord const &header, long long textLength,
                       TextProducer const &produceText, std::string &error)
{
    // O_EXCL makes a file already at tempPath an error, which is why WriteRecoveryFile removes a
    // leftover first. Mode 0600 gives access to the owner alone.
    int const fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return false;
    }
    // Small pieces are gathered so that a text of many short lines costs few system calls.
    std::string buffer;
    Crc32 crc;
    long long written = 0;
    bool failed = false;
    auto put = [&](std::string_view bytes) {
        crc.Add(bytes);
        // A piece of 64 KiB or more skips the buffer, but what was gathered goes out first, so the
        // bytes reach the file in the order they were checksummed.
        if (bytes.size() >= (1u << 16)) {
            if (!WriteAllBytes(fd, buffer) || !WriteAllBytes(fd, bytes))
                return !(failed = true);
            buffer.clear();
            return true;
        }
        buffer.append(bytes);
        if (buffer.size() >= (1u << 16)) {
            if (!WriteAllBytes(fd, buffer))
                return !(failed = true);
            buffer.clear();
        }
        return true;
    };
    // Counts the text without the header, for the comparison with textLength.
    auto putText = [&](std::string_view bytes) {
        written += static_cast<long long>(bytes.size());
        return put(bytes);
    };
    bool ok = put(HeaderText(header, textLength)) && produceText(putText);
    // The header has already promised textLength, and with any other length the reader would look
    // for the end of the base in the wrong place.
    if (ok && written != textLength) {
        error = "the text changed while it was written";
        ok = false;
    } else if (!ok) {
        error = failed ? std::strerror(errno) : "the text could not be taken";
    }
    if (ok) {
        put("\n");
        // Bypasses put, so the checksum covers all that comes before its own line, including the
        // line feed after the text.
        buffer += ChecksumLine(crc.Value());
        ok = WriteAllBytes(fd, buffer);
        if (!ok)
            error = std::strerror(errno);
    }
    // A write error may first show up at close, so its result counts as well.
    if (close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok)
        unlink(tempPath.c_str());
    return ok;
}

bool InstallRecoveryFile(std::string const &tempPath, std::string const &filePath, std::string &error)
{
    int const fd = open(tempPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // The data has to be on disk before the rename, or a crash could leave the final name on a
    // file with content missing.
    bool ok = fd >= 0 && fdatasync(fd) == 0;
    if (fd >= 0)
        close(fd);
    ok = ok && rename(tempPath.c_str(), filePath.c_str()) == 0;
    if (!ok) {
        error = std::strerror(errno);
        unlink(tempPath.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (int const folder = open(DirectoryOf(filePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        // The result is not checked, since the file already has its new name by now.
        fsync(folder);
        close(folder);
    }
    return true;
}

bool WriteRecoveryFile(std::string const &filePath, RecoveryRecord const &record, std::string &error)
{
    // The temporary file lies in the target's own folder, as rename cannot move a file to another
    // file system.
    std::string const temp = filePath + ".write.tmp";
    unlink(temp.c_str()); // one this process left when a write failed
    return WriteRecoveryBase(
               temp, record, static_cast<long long>(record.text.size()),
               [&](std::function<bool(std::string_view)> const &write) { return write(record.text); }, error) &&
           InstallRecoveryFile(temp, filePath, error);
}

RecoveryReadResult ReplayRecoveryFile(std::string const &filePath, RecoveryRecord &header,
                                      std::unique_ptr<ReplayedText> &text, std::string &reason)
{
    MappedFile file;
    if (!file.Open(filePath, reason))
        return RecoveryReadResult::Unreadable;
    std::string_view const bytes = file.Bytes();

    // Gathered here and handed over at the end, so a damaged file leaves the caller's header and
    // text untouched.
    RecoveryRecord read;
    Parser parser(bytes);
    bool dos = false;
    bool untitled = false;
    bool asRead = false;
    std::string_view path, base;
    bool const fields = parser.Literal(kMagic) && parser.Literal("writer ") && parser.Decimal(read.writer.pid, ' ') &&
                        parser.Decimal(read.writer.startTicks, '\n') && parser.Choice("file ", "untitled ", untitled) &&
                        parser.Counted(path) && parser.Literal("line-ending ") && parser.Choice("lf", "crlf", dos) &&
                        parser.Choice("\n", " as-read\n", asRead) && parser.Literal("base ") && parser.Counted(base);
    // The end of the checksummed part, just past the line feed after the base. From here the
    // digits start at 6 and the line feed is at 14; the size test runs before that byte is looked
    // at.
    size_t const checked = parser.Position();
    std::uint32_t stored = 0;
    bool const closing = fields && parser.Literal("crc32 ") && bytes.size() >= checked + 15 &&
                         bytes[checked + 14] == '\n' && ParseLowerHex(bytes.substr(checked + 6, 8), stored);
    if (!closing) {
        reason = "it is incomplete or not a recovery file";
        return RecoveryReadResult::Damaged;
    }
    Crc32 crc;
    crc.Add(bytes.substr(0, checked));
    if (crc.Value() != stored) {
        reason = "its checksum does not match";
        return RecoveryReadResult::Damaged;
    }
    read.untitled = untitled;
    read.path = path;
    auto replayed = std::make_unique<ReplayedText>(base, dos, asRead);
    size_t used = 0;
    // The journal begins right after the 15 bytes of the checksum line and is not covered by that
    // checksum.
    read.journalEnd = replayed->Apply(bytes.substr(checked + 15), read.journalRecords, used);
    // Asked after the replay, so it is the state the journal leads to and not the one the base
    // began with.
    read.dosLineEndings = replayed->DosLineEndings();
    header = std::move(read);
    text = std::move(replayed);
    return RecoveryReadResult::Read;
}

RecoveryReadResult ReadRecoveryFile(std::string const &filePath, RecoveryRecord &record, std::string &reason)
{
    std::unique_ptr<ReplayedText> text;
    RecoveryReadResult const result = ReplayRecoveryFile(filePath, record, text, reason);
    if (result == RecoveryReadResult::Read)
        record.text = text->Text();
    return result;
}
