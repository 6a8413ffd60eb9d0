#include "document/TextSearchFileSearcher.h"

#include <cstring>
#include <fcntl.h>

namespace {

constexpr size_t kNowhere = std::string_view::npos;

} // namespace

bool FileSearcher::Open(std::string const &path)
{
    return OpenAt(AT_FDCWD, path.c_str(), path);
}

bool FileSearcher::OpenAt(int folderFd, char const *name, std::string const &path)
{
    Close();
    m_path = path;
    m_error.clear();
    m_lineNumber = 0;
    m_matchCount = 0;
    m_linesBefore = 0;
    m_regex = nullptr;
    m_lineByLine = false;
    m_readAny = false;
    if (!m_reader.OpenAt(folderFd, name)) {
        m_error = "Couldn't open file " + path;
        return false;
    }
    return true;
}

void FileSearcher::Close()
{
    m_reader.Close();
    m_haveBlock = false;
    m_lineText = {};
}

bool FileSearcher::FindMatch(SearchRegex const &regex, bool wholeWord)
{
    if (!m_reader.IsOpen() || Failed())
        return false;
    // The positions kept between calls belong to one pattern's way of searching.
    if (m_regex && m_regex != &regex) {
        m_error = "Search stopped in " + m_path + ": the pattern changed during the search";
        return false;
    }
    m_regex = &regex;
    if (m_literalsOf != regex.Identity()) {
        m_literalsOf = regex.Identity();
        m_literals = LiteralSetFinder(regex.Literals());
    }
    for (;;) {
        if (!m_haveBlock && !LoadNextBlock())
            return false;
        int const result = regex.IsSingleLineLiteral() ? FindLiteralInBlock(regex, wholeWord)
                                                       : FindInBlock(regex, wholeWord);
        if (result > 0) {
            ++m_matchCount;
            return true;
        }
        if (result < 0) {
            m_error = "Search stopped in " + m_path + ": regular expression " + RegexErrorText(result);
            return false;
        }
        // Done with this block; its remaining line feeds count for the blocks after it.
        if (!m_reader.IsLastBlock()) {
            std::string_view const block = m_reader.Block();
            m_linesBefore += static_cast<int64_t>(CountLineFeeds(block.data() + m_counted, block.size() - m_counted));
        }
        m_haveBlock = false;
    }
}

bool FileSearcher::IsBinary()
{
    if (!m_readAny && m_reader.IsOpen())
        LoadNextBlock();
    return m_reader.HeadHasNul();
}

bool FileSearcher::LoadNextBlock()
{
    m_readAny = true;
    if (!m_reader.NextBlock()) {
        if (m_reader.Failed())
            m_error = "Couldn't read file " + m_path + ": " + m_reader.Error();
        return false;
    }
    m_haveBlock = true;
    m_literals.Reset();
    m_line = LineAt(m_reader.Block(), 0);
    m_cursor = MatchCursor();
    m_counted = 0;
    m_countedLineBegin = 0;
    return true;
}

void FileSearcher::SetMatchLine(BlockLine const &line)
{
    std::string_view const block = m_reader.Block();
    if (line.begin > m_counted) {
        m_linesBefore += static_cast<int64_t>(CountLineFeeds(block.data() + m_counted, line.begin - m_counted));
        m_counted = line.begin;
        m_countedLineBegin = line.begin;
    }
    m_lineNumber = m_linesBefore + 1;
    m_lineText = block.substr(line.begin, line.end - line.begin);
    m_lineOffset = m_reader.BlockOffset() + static_cast<int64_t>(line.begin);
}

void FileSearcher::MoveToLine(size_t begin)
{
    m_line = LineAt(m_reader.Block(), begin);
    m_cursor = MatchCursor();
}

// Lines one at a time, skipping those that cannot match: up to the line where the pattern's
// whole-block form next matches, or else those that lack a byte every match needs.
int FileSearcher::FindInBlock(SearchRegex const &regex, bool wholeWord)
{
    std::string_view const block = m_reader.Block();
    for (;;) {
        if (m_line.begin >= block.size())
            return 0;
        if (m_cursor.position == 0 && !m_cursor.afterEmptyMatch) {
            size_t const at = NextCandidate(regex, block);
            if (at == kNowhere) {
                m_line.begin = block.size();
                return 0;
            }
            // (An empty match at the very end of a last line without a break lies at its next.)
            if (at >= m_line.next && m_line.next < block.size()) {
                void const *feed = memrchr(block.data() + m_line.next, '\n', at - m_line.next);
                MoveToLine(feed ? static_cast<size_t>(static_cast<char const *>(feed) - block.data()) + 1 : m_line.next);
            }
        }
        std::string_view const text = block.substr(m_line.begin, m_line.end - m_line.begin);
        int const result = FindNextMatch(regex, text, m_cursor, wholeWord, &m_match);
        if (result < 0)
            return result;
        if (result > 0) {
            SetMatchLine(m_line);
            m_cursor.MovePast(m_match);
            return 1;
        }
        MoveToLine(m_line.next);
    }
}

// Where in the block, from the current line on, a match may begin (an empty one at the very
// end too), or kNowhere.
size_t FileSearcher::NextCandidate(SearchRegex const &regex, std::string_view block)
{
    // A required literal is found fastest, and a match lies on the line holding it.
    if (!m_literals.Empty())
        return NextLiteral(block, m_line.begin);
    if (regex.HasBlockSearch() && !m_lineByLine) {
        size_t at = 0;
        int const result = regex.FindCandidate(block, m_line.begin, &at);
        if (result == 0)
            return kNowhere;
        if (result > 0)
            return at;
        // A limit of the library over a whole block: this file goes on a line at a time,
        // where each search is small.
        m_lineByLine = true;
    }
    if (regex.RequiredByteCount() == 0)
        return m_line.begin;
    size_t const at = m_line.begin + FindAnyOfBytes(block.data() + m_line.begin, block.size() - m_line.begin,
                                                    regex.RequiredBytes(), regex.RequiredByteCount());
    return at < block.size() ? at : kNowhere;
}

// Literal text without line breaks cannot match across lines, and its whole-word check sees
// the same neighbours in the block as in the line (a line break is no word character), so
// the whole block is searched at once and only a hit's line is looked for.
size_t FileSearcher::NextLiteral(std::string_view block, size_t from)
{
    size_t const at = m_literals.Find(block.data(), block.size(), from);
    return at < block.size() ? at : kNowhere;
}

int FileSearcher::FindLiteralInBlock(SearchRegex const &regex, bool wholeWord)
{
    std::string_view const block = m_reader.Block();
    size_t from = m_cursor.position;
    if (!m_literals.Empty()) {
        size_t const at = NextLiteral(block, from);
        if (at == kNowhere) {
            m_cursor.position = block.size();
            return 0;
        }
        // The piece found need not begin the text (a caseless "s" is not looked for), but
        // the match holding it lies on its line.
        void const *feed = memrchr(block.data() + from, '\n', at - from);
        from = feed ? static_cast<size_t>(static_cast<char const *>(feed) - block.data()) + 1 : from;
    }
    int const result = RegexMatch(regex, block, from, &m_match, wholeWord);
    if (result <= 0) {
        m_cursor.position = block.size();
        return result;
    }
    size_t const start = m_match.Start();
    size_t const end = m_match.End();
    void const *feed = memrchr(block.data() + m_counted, '\n', start - m_counted);
    size_t const begin = feed ? static_cast<size_t>(static_cast<char const *>(feed) - block.data()) + 1
                              : m_countedLineBegin;
    // Several hits on one long line look for its end once.
    if (m_line.begin != begin || m_line.next == 0)
        m_line = LineAt(block, begin, end);
    SetMatchLine(m_line);
    // Later searches in this block count on from here.
    m_counted = start;
    m_countedLineBegin = begin;
    for (int i = 0; i < m_match.count; ++i) {
        if (m_match.IsSet(i)) {
            m_match.start[i] -= begin;
            m_match.end[i] -= begin;
        }
    }
    m_cursor.position = end;
    return 1;
}
