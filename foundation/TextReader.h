// Line-oriented reading of the program's data files and the user's files.
//
// Each line is cut at its first "#" that is not written "\#" (the rest is a comment; "\#"
// reads as a space followed by "#"), and handed out as tokens split at separator
// characters (" \t\n\r:," unless the user of the reader sets others). A double quote opens
// a part in which separators are ordinary; the closing quote ends the token, and quotes
// stay part of it. Lines that end in CR LF read exactly like lines that end in LF.
//
// Messages about a file's contents name it as "In file '%s'\nAt line %d".
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class TextReader {
public:
    TextReader();
    virtual ~TextReader();
    TextReader(TextReader const &) = delete;
    TextReader &operator=(TextReader const &) = delete;

    virtual bool IsOpen() const = 0;
    // Reads the next line; false at the end of the input.
    virtual bool ReadLine() = 0;

    // The next token of the current line, or nullptr when there is none. The token points
    // into the line and stays valid until the next ReadLine.
    char *NextToken();
    // True when a character that is not a separator follows the cursor.
    bool HasMoreTokens() const;
    // True when the current line's first character is a separator: its first field is
    // empty. Before the first NextToken of the line.
    bool BeginsWithSeparator() const { return !m_line.empty() && IsSeparator(m_line[0]); }

    void SetSeparators(std::string_view separators) { m_separators.assign(separators); }
    std::string const &GetSeparators() const { return m_separators; }
    std::string const &GetFileName() const { return m_fileName; }
    // Lines read so far: 1 while the first line is being worked on.
    int GetLineNumber() const { return m_lineNumber; }

protected:
    // Makes the text the current line: drops the CR of a CR LF ending, cuts the comment
    // and puts the cursor at the start.
    void SetLine(std::string &&text);
    bool IsSeparator(char c) const;

    std::string m_fileName;
    std::string m_line;
    size_t m_cursor = 0;
    int m_lineNumber = 0;

private:
    std::string m_separators;
};

// A per-user file's damaged lines are skipped, never fatal: the first of a file gives a
// warning box that names the file and the line, the later ones only a trace, so that one
// damaged file cannot bury the user in boxes.
class SkippedLineWarning {
public:
    explicit SkippedLineWarning(std::string fileName) : m_fileName(std::move(fileName)) {}
    // why: what was wrong with the line ("The line names no file").
    void Skip(int lineNumber, std::string const &why);

private:
    std::string m_fileName;
    bool m_warned = false;
};

// What a file reader does with a line longer than its limit.
enum class LongLines {
    Fatal,          // the program's own data files: a broken install must not half-work
    SkipWithWarning // per-user files: one damaged line must never stop the editor starting;
                    // the first such line of a file gives a warning box, later ones a trace
};

class TextFileReader : public TextReader {
public:
    // Lines longer than this (not counting the line break) are too long by default.
    static constexpr size_t kDefaultMaxLineLength = 65535;

    explicit TextFileReader(std::string const &path, LongLines longLines = LongLines::Fatal);
    ~TextFileReader() override;

    bool IsOpen() const override { return m_fd >= 0; }
    bool ReadLine() override;

    // 0 means no limit: lines of any length are read whole.
    void SetMaxLineLength(size_t length) { m_maxLineLength = length; }
    // The current line is damaged and its reader leaves it out: said as SkippedLineWarning
    // says it, once a file with the line too long.
    void WarnSkipped(std::string const &why) { m_skipped.Skip(m_lineNumber, why); }

private:
    bool FillChunk();
    void ReportLongLine();

    int m_fd = -1;
    LongLines m_longLines;
    size_t m_maxLineLength = kDefaultMaxLineLength;
    std::unique_ptr<char[]> m_chunk;
    size_t m_chunkPos = 0;
    size_t m_chunkEnd = 0;
    bool m_endOfFile = false;
    SkippedLineWarning m_skipped;
};
