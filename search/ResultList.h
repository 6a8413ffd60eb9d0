// The lines of the search results: headings, hits that name a file and a 1-based line, and
// the summary. The results view draws them and opens the hits; find in files and the
// "InsertLine" command fill them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ResultLine {
    std::string text;
    int fileIndex = -1;          // into ResultList::Files(); -1 when the line names no file
    std::int64_t lineIndex = -1; // 0-based line in that file; -1 when none

    bool IsHit() const { return fileIndex >= 0 && lineIndex >= 0; }
};

class ResultList {
public:
    ResultList() { DeleteAll(); }

    // Appends a line; runs of blanks and tabs become one blank and line breaks are left
    // out. lineNumber is 1-based (0 or less names no line).
    void Add(std::string_view text, std::string const *file = nullptr, std::int64_t lineNumber = -1);
    // Back to one empty line.
    void DeleteAll();
    // How many times the lines were deleted, so a view can tell fresh lines from more lines.
    unsigned Clears() const { return m_clears; }

    int Count() const { return static_cast<int>(m_lines.size()); }
    ResultLine const &Line(int index) const { return m_lines[static_cast<size_t>(index)]; }
    std::string const &FileOf(ResultLine const &line) const { return m_files[static_cast<size_t>(line.fileIndex)]; }
    std::vector<std::string> const &Files() const { return m_files; }

    // The next hit after (step 1) or before (step -1) the line, going round; -1 when there
    // is none but perhaps the line itself.
    int NextHit(int from, int step) const;

private:
    std::deque<ResultLine> m_lines; // grows without moving what it holds
    std::vector<std::string> m_files;
    unsigned m_clears = 0;
};

struct InsertLineParts {
    std::string text;
    std::string file;
    std::int64_t line = -1;
};

// Splits the argument of "InsertLine", text;file;line. The line number is after the last
// ";". Text and path may both hold ";": of the places the rest could be split, the first
// whose path part names an existing file (fileExists) wins, else the first ";". False
// without two ";".
bool SplitInsertLine(std::string_view argument, InsertLineParts &parts,
                     std::function<bool(std::string const &)> const &fileExists);
