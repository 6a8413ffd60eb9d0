// OtherLineBreaks: the lines whose line break is not of the document's kind.
//
// A file with mixed line breaks keeps each line's own break through edits: the document
// writes its kind (LF or CR LF) after every line except these, which get the other kind.
// The set follows the text: a break put in takes the document's kind and pushes the break
// that was there down with the rest of its line; a break taken out takes its kind with it.
// Mixed files are rare and mostly few lines differ, so a sorted list of line indexes serves.
#pragma once

#include "document/LineBuffer.h"

#include <string>
#include <string_view>
#include <vector>

class OtherLineBreaks {
public:
    bool Empty() const { return m_lines.empty(); }
    bool Contains(int y) const;
    // Sorted line indexes.
    std::vector<int> const &Lines() const { return m_lines; }
    // The entries in [from, to), as offsets from `from`.
    std::vector<int> InRange(int from, int to) const;

    void Add(int y);
    void Clear() { m_lines.clear(); }
    void Assign(std::vector<int> lines) { m_lines = std::move(lines); }

    // count breaks went in on line y: line y's own break now ends line y + count.
    void BreaksInserted(int y, int count);
    // The breaks of lines [y, y + count) were taken out, joining those lines to the next.
    void BreaksRemoved(int y, int count);

    // Which line's break new breaks at (x, y) push down, and which the first of the breaks
    // taken out from (x, y) to (endX, endY) is: normally line y's, but at the end of a line
    // with text the break after it stays (Enter at the end of a line leaves its break and
    // adds one below; deleting that again takes the added one). Asked before the change.
    static int FirstBreakMoved(LineBuffer const &lines, int x, int y)
    {
        return x > 0 && x == lines.Length(y) && y + 1 < lines.Count() ? y + 1 : y;
    }
    static int FirstBreakTaken(LineBuffer const &lines, int x, int y, int endX, int endY)
    {
        return x > 0 && endX == lines.Length(endY) && endY + 1 < lines.Count() ? y + 1 : y;
    }
    // The same rules applied: before count breaks go in at (x, y), and before the text from
    // (x, y) to (endX, endY) goes.
    void BeforeInsert(LineBuffer const &lines, int x, int y, int count)
    {
        BreaksInserted(FirstBreakMoved(lines, x, y), count);
    }
    void BeforeRemove(LineBuffer const &lines, int x, int y, int endX, int endY)
    {
        BreaksRemoved(FirstBreakTaken(lines, x, y, endX, endY), endY - y);
    }
    // The lines of text cut as a load cuts a file whose break after a line is CR LF
    // where `dos` is not.
    static std::vector<int> OfFileText(std::string_view text, bool dos);

    // The set as bytes (for an undo record) and back.
    std::string Serialise() const { return Serialise(m_lines); }
    static std::string Serialise(std::vector<int> const &lines);
    static std::vector<int> Deserialise(std::string_view bytes);

private:
    std::vector<int> m_lines;
};
