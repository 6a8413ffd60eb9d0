// LineBuffer: the lines of a document, reachable by index in constant time.
//
// The lines sit in a gap buffer of small line records, so inserting or removing lines
// near the last edit is cheap even in files of millions of lines, and any line is one
// index calculation away (views, searches and "GotoLine" jump around freely).
//
// A freshly loaded line does not own its bytes: they stay in the large load blocks the
// file was read into, which saves one allocation and one copy per line. The first edit of
// such a line copies it into its own heap buffer. Many lines put back at once (the undo of
// a big deletion) share one block the same way, which goes once its last line has left it.
// Lines hold any bytes, NUL included, and carry no line break.
#pragma once

#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

class LineBuffer {
public:
    LineBuffer();
    ~LineBuffer();
    LineBuffer(LineBuffer const &) = delete;
    LineBuffer &operator=(LineBuffer const &) = delete;

    int Count() const { return static_cast<int>(m_gapStart + (m_capacity - m_gapEnd)); }
    std::string_view Get(int y) const
    {
        Line const &line = At(y);
        return {line.data, static_cast<size_t>(line.length)};
    }
    int Length(int y) const { return At(y).length; }
    char CharAt(int x, int y) const { return At(y).data[x]; }

    // Text changes inside one line.
    void InsertChars(int y, int x, std::string_view chars);
    void EraseChars(int y, int x, int count);
    void Append(int y, std::string_view chars) { InsertChars(y, Length(y), chars); }

    // Line-level changes.
    void InsertLine(int y, std::string_view text);
    void RemoveLine(int y);
    // Inserts the lines of text ('\n' between lines) before line y; returns how many.
    // A reversed text is stored back to front (as deletions keep it): read from its end.
    int InsertLines(int y, std::string_view text, bool reversed = false);
    void RemoveLines(int y, int count);
    void RemoveAll();

    // Splits line y at x: the rest becomes the new line y + 1.
    void SplitLine(int y, int x);
    // Appends line y + 1 to line y and removes it.
    void JoinWithNext(int y);

    // Loading: a block the loader reads into, kept alive as long as the buffer, and lines
    // appended at the end that point into it.
    char *NewLoadBlock(size_t size);
    void AppendLoadedLine(char const *data, int length);
    // Gives back the unused room at the end of the line table once a load is done.
    void Compact();

    // Bytes used by the line table and the line texts (for diagnostics and benchmarks).
    size_t MemoryUse() const;

private:
    // capacity 0: the bytes belong to a load block (or the line is empty); otherwise they
    // are a heap buffer of that size owned by the line.
    struct Line {
        char *data;
        int length;
        int capacity;
    };

    Line &At(int y) { return m_lines[Physical(y)]; }
    Line const &At(int y) const { return m_lines[Physical(y)]; }
    size_t Physical(int y) const
    {
        size_t const index = static_cast<size_t>(y);
        return index < m_gapStart ? index : index + (m_gapEnd - m_gapStart);
    }

    void MoveGapTo(size_t index);
    void ReserveLines(size_t count);
    void MakeRoom(Line &line, size_t length);
    void FreeLine(Line &line);
    // A line that borrowed its bytes no longer does: a shared block may be done with.
    void LeaveBlock(Line const &line);
    bool StoreLinesInBlock(std::string_view text, bool reversed, size_t lines);

    Line *m_lines = nullptr;
    size_t m_capacity = 0;
    size_t m_gapStart = 0;
    size_t m_gapEnd = 0;
    // Load blocks: large ones are mapped directly (with huge pages where the system offers
    // them: far fewer page faults while reading), small ones come from the heap.
    struct LoadBlock {
        char *data = nullptr;
        size_t size = 0;
        bool mapped = false;
    };
    static LoadBlock AllocateBlock(size_t size);
    static void FreeLoadBlock(LoadBlock &block);
    std::vector<LoadBlock> m_loadBlocks;
    // Blocks of lines put back at once, by start address, with the number of lines that
    // still borrow from them.
    struct SharedBlock {
        LoadBlock block;
        size_t users = 0;
    };
    std::map<char const *, SharedBlock> m_sharedBlocks;
};
