// Marks on line numbers of files, held per file path whether or not the file is open:
// what bookmarks and breakpoints have in common.
//
// The marks follow the text of open documents through the line-number events, going where
// their line's text goes: a split moves the marks of the line down only when text goes
// down with the new line (Enter at the end of a marked line leaves the mark where it is,
// Enter at its start moves it down), and a join keeps the marks of both lines on the
// joined line, except that a line that held only blanks takes its mark with it (deleting
// whole marked lines deletes their marks).
//
// The marks are kept in a file of the home directory, one line per file that has or had
// marks: the path, the time of its last toggle in seconds since 1970, and its marked line
// indices (0-based, ascending), each followed by a space. Paths are written with "%",
// blanks, control characters, "#", '"' and "\" as "%" and two hex digits, so that any path
// reads back whole. A file whose last toggle is a year old or more is left out, and so is
// an empty path; a line without one is skipped with a warning.
#pragma once

#include "document/LineNumberListener.h"

#include <cstdint>
#include <string>
#include <vector>

struct MarkFile {
    std::string path;       // compared exactly (paths are case-sensitive)
    std::vector<int> lines; // ascending, no duplicates
    int64_t lastUsed = 0;   // seconds since 1970
};

class LineMarks : public LineNumberListener {
public:
    // Reads the marks file (missing or unreadable: no marks) and starts listening to
    // line splits and joins.
    explicit LineMarks(std::string filePath);
    ~LineMarks() override;
    LineMarks(LineMarks const &) = delete;
    LineMarks &operator=(LineMarks const &) = delete;

    std::string const &GetFilePath() const { return m_filePath; }
    std::vector<MarkFile> const &Files() const { return m_files; }
    MarkFile const *FindMarkFile(std::string const &path) const;

    // Removes the mark on the line if there is one, else adds it; the file's last use
    // becomes now.
    void Toggle(std::string const &path, int line);
    bool HasMark(std::string const &path, int line) const;
    // The first marked line l with from <= l <= to, or -1.
    int NextMark(std::string const &path, int from, int to) const;
    // The last marked line l with from <= l <= to, or -1.
    int PreviousMark(std::string const &path, int from, int to) const;

    // Writes the file through the safe rewrite. False, with the reason, on failure; the
    // old file is then untouched. Another instance may have written the file since it was
    // read: the files it holds keep their marks there, but for the files whose marks this
    // run changed.
    bool Save(std::string *error) const;

    void LineDeleted(std::string const &path, int y, bool headHasText) override;
    void LineInserted(std::string const &path, int y, bool tailHasText) override;

    // How a path is written in the file, and read back.
    static std::string EncodePath(std::string const &path);
    static std::string DecodePath(std::string const &text);

private:
    static std::vector<MarkFile> ReadMarkFiles(std::string const &filePath);
    void Load();
    MarkFile *Find(std::string const &path);
    void NoteChanged(std::string const &path);

    std::string m_filePath;
    std::vector<MarkFile> m_files;
    std::vector<std::string> m_changed; // files whose marks this run toggled or moved
};
