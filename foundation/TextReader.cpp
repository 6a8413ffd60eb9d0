#include "foundation/TextReader.h"

#include "foundation/Diagnostics.h"
#include "foundation/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t kChunkSize = 64 * 1024;

} // namespace

TextReader::TextReader()
    : m_separators(" \t\n\r:,")
{
}

TextReader::~TextReader() = default;

bool TextReader::IsSeparator(char c) const
{
    return m_separators.find(c) != std::string::npos;
}

void TextReader::SetLine(std::string &&text)
{
    m_line = std::move(text);
    m_cursor = 0;
    if (!m_line.empty() && m_line.back() == '\r')
        m_line.pop_back();
    for (size_t i = 0; i < m_line.size(); ++i) {
        if (m_line[i] != '#')
            continue;
        if (i > 0 && m_line[i - 1] == '\\') {
            m_line[i - 1] = ' '; // "\#" is a literal "#"
            continue;
        }
        m_line.resize(i);
        break;
    }
}

char *TextReader::NextToken()
{
    size_t const length = m_line.size();
    char *const line = m_line.data();
    while (m_cursor < length && IsSeparator(line[m_cursor]))
        ++m_cursor;
    if (m_cursor >= length)
        return nullptr;

    size_t const start = m_cursor;
    bool quoted = false;
    while (m_cursor < length) {
        char const c = line[m_cursor];
        if (c == '"' && (m_cursor == 0 || line[m_cursor - 1] != '\\')) {
            ++m_cursor;
            if (!quoted) {
                quoted = true;
                continue;
            }
            // The closing quote ends the token; the character after it is dropped, but a
            // quote at the end of the line leaves the cursor at the end.
            if (m_cursor < length)
                line[m_cursor++] = '\0';
            return line + start;
        }
        if (!quoted && IsSeparator(c)) {
            line[m_cursor++] = '\0';
            return line + start;
        }
        ++m_cursor;
    }
    return line + start; // the line's own terminator ends the token
}

bool TextReader::HasMoreTokens() const
{
    for (size_t i = m_cursor; i < m_line.size(); ++i) {
        if (!IsSeparator(m_line[i]))
            return true;
    }
    return false;
}

void SkippedLineWarning::Skip(int lineNumber, std::string const &why)
{
    std::string const text = FormatString("In file '%s'\nAt line %d\n%s", m_fileName.c_str(), lineNumber, why.c_str());
    if (m_warned)
        DebugOut("%s\n", text.c_str());
    else
        ReleaseWarning(false, "%s", text.c_str());
    m_warned = true;
}

TextFileReader::TextFileReader(std::string const &path, LongLines longLines)
    : m_longLines(longLines), m_skipped(path)
{
    m_fileName = path;
    m_fd = OpenRegularFileForReading(path);
    if (m_fd >= 0)
        m_chunk.reset(new char[kChunkSize]);
}

TextFileReader::~TextFileReader()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool TextFileReader::FillChunk()
{
    if (m_endOfFile || m_fd < 0)
        return false;
    for (;;) {
        ssize_t const got = read(m_fd, m_chunk.get(), kChunkSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A read error ends the file like its end does; what was read stays valid.
            m_endOfFile = true;
            return false;
        }
        m_chunkPos = 0;
        m_chunkEnd = static_cast<size_t>(got);
        return true;
    }
}

void TextFileReader::ReportLongLine()
{
    if (m_longLines == LongLines::Fatal) {
        ReleaseAssert(false, "Text file contains line with more than %zu characters\nIn file '%s'\nAt line %d",
                      m_maxLineLength + 1, m_fileName.c_str(), m_lineNumber);
        return;
    }
    WarnSkipped(FormatString("The line is longer than %zu characters and was skipped", m_maxLineLength));
}

bool TextFileReader::ReadLine()
{
    std::string text = std::move(m_line); // reuse the buffer
    for (;;) {
        text.clear();
        m_line.clear();
        m_cursor = 0;
        bool readAny = false;
        bool tooLong = false;
        for (;;) {
            if (m_chunkPos == m_chunkEnd && !FillChunk())
                break;
            readAny = true;
            char const *start = m_chunk.get() + m_chunkPos;
            size_t const available = m_chunkEnd - m_chunkPos;
            auto const *lineBreak = static_cast<char const *>(std::memchr(start, '\n', available));
            size_t const take = lineBreak ? static_cast<size_t>(lineBreak - start) : available;
            m_chunkPos += take + (lineBreak ? 1 : 0);
            // One character of slack for the CR of a CR LF ending, checked below.
            if (!tooLong && m_maxLineLength != 0 && text.size() + take > m_maxLineLength + 1) {
                tooLong = true;
                text.clear(); // the rest of the line is read past, not kept
            }
            if (!tooLong)
                text.append(start, take);
            if (lineBreak)
                break;
        }
        if (!readAny)
            return false;
        ++m_lineNumber;
        if (!tooLong && m_maxLineLength != 0) {
            size_t const length = text.size() - (!text.empty() && text.back() == '\r' ? 1 : 0);
            tooLong = length > m_maxLineLength;
        }
        if (tooLong) {
            ReportLongLine();
            continue; // only reached when skipping
        }
        SetLine(std::move(text));
        return true;
    }
}
