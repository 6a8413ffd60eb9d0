// FileSearcher: every match of a pattern in one file, with the line number of each.
//
// Files are matched line by line, exactly as FileReplacer does: each line without its break
// (LF or CR LF), so "^" and "$" match at every line's ends and no match spans lines. Lines
// that cannot match are skipped in bulk: literal text and most patterns are looked for in
// a whole block of lines at once, and only a line where one turns up is matched by itself. Line
// numbers are counted on from the previous match, never from the start of the file again.
//
// One searcher can serve many files in turn (Open, FindMatch..., Close); its read buffer is
// kept from file to file.
#pragma once

#include "document/TextSearchFileReader.h"
#include "document/TextSearchLines.h"
#include "document/TextSearchRegex.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class FileSearcher {
public:
    FileSearcher() = default;
    FileSearcher(FileSearcher const &) = delete;
    FileSearcher &operator=(FileSearcher const &) = delete;

    // False (with Error() "Couldn't open file " + path) when the file cannot be read.
    bool Open(std::string const &path);
    // The same through the file's open folder and its name in it (see LineBlockReader).
    bool OpenAt(int folderFd, char const *name, std::string const &path);
    void Close();
    // Asked between reads of the file (see LineBlockReader::SetStopCheck); kept from file
    // to file.
    void SetStopCheck(std::function<bool()> check) { m_reader.SetStopCheck(std::move(check)); }

    // A NUL in the first 8 KiB of the open file (a binary file). Reads the first block when
    // no search did yet; a search after it goes on from there.
    bool IsBinary();

    // Moves to the next match. False at the end of the file, and when the search has to stop
    // (a matching error such as the match limit, or a read error): Failed() and Error() tell;
    // or when the stop check asked to stop: Stopped() tells (not a failure).
    // One file is searched with one pattern throughout.
    bool FindMatch(SearchRegex const &regex, bool wholeWord);

    bool Failed() const { return !m_error.empty(); }
    std::string const &Error() const { return m_error; }
    bool Stopped() const { return m_reader.Stopped(); }

    // The last match: its 1-based line, that line's text without its break, and the match's
    // pairs as offsets into that text.
    int64_t LineNumber() const { return m_lineNumber; }
    std::string_view LineText() const { return m_lineText; }
    MatchPairs const &Match() const { return m_match; }
    // File offset of the start of the match's line.
    int64_t LineOffset() const { return m_lineOffset; }
    int64_t MatchCount() const { return m_matchCount; }

private:
    // Reads the next block and starts at its first line; false at the end or on a failure.
    bool LoadNextBlock();
    // The next match in the current block; 1, 0 when the block has no more, negative on error.
    int FindInBlock(SearchRegex const &regex, bool wholeWord);
    int FindLiteralInBlock(SearchRegex const &regex, bool wholeWord);
    size_t NextCandidate(SearchRegex const &regex, std::string_view block);
    size_t NextLiteral(std::string_view block, size_t from);
    void SetMatchLine(BlockLine const &line);
    void MoveToLine(size_t begin);

    LineBlockReader m_reader;
    std::string m_path;
    std::string m_error;
    bool m_haveBlock = false;
    bool m_readAny = false; // a block of this file was asked for
    SearchRegex const *m_regex = nullptr; // the pattern of this file's search
    // The pattern's required literals, kept from file to file while the pattern is the same.
    std::uint64_t m_literalsOf = 0;
    LiteralSetFinder m_literals{RequiredLiterals()};
    bool m_lineByLine = false;            // whole-block candidates gave up in this file

    // Within the current block.
    BlockLine m_line;        // the line being searched
    MatchCursor m_cursor;    // next search position in m_line
    size_t m_counted = 0;    // line feeds before this offset are in m_linesBefore
    size_t m_countedLineBegin = 0; // start of the line that holds m_counted
    int64_t m_linesBefore = 0;

    int64_t m_lineNumber = 0;
    int64_t m_matchCount = 0;
    int64_t m_lineOffset = 0;
    std::string_view m_lineText;
    MatchPairs m_match;
};
