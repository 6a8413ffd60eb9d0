// The range edit: text from one place to another replaced in one undo step, the
// selections kept where they were in the text.
#include "document/Document.h"

#include "foundation/Diagnostics.h"

#include <algorithm>
#include <string>

namespace {

// Line breaks as the document stores them: every "\r\n", "\r" and "\n" becomes "\n".
std::string StoredText(std::string_view text)
{
    std::string stored;
    stored.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            stored += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            stored += text[i];
        }
    }
    return stored;
}

// Where a place ends up after the text from `from` to `to` became text ending at `end`.
// Text put in where the place is goes before it only for a bare cursor (as typing moves
// the cursor on); a selection's ends stay where they are, so that text put in at its start
// (a selected line's comment marker) becomes part of it.
TextPosition Moved(TextPosition at, TextPosition from, TextPosition to, TextPosition end, bool cursor)
{
    if (at < from || (at == from && (from < to || !cursor)))
        return at;
    if (at < to)
        return end;
    if (at.line != to.line)
        return TextPosition{at.line + (end.line - to.line), at.index};
    return TextPosition{end.line, end.index + (at.index - to.index)};
}

} // namespace

TextPosition Document::EndOfText(TextPosition at, std::string_view text)
{
    size_t const lastBreak = text.rfind('\n');
    if (lastBreak == std::string_view::npos)
        return TextPosition{at.line, at.index + static_cast<int64_t>(text.size())};
    auto const breaks = std::count(text.begin(), text.end(), '\n');
    return TextPosition{at.line + static_cast<int>(breaks), static_cast<int64_t>(text.size() - lastBreak - 1)};
}

std::string Document::TextBetween(TextPosition from, TextPosition to) const
{
    if (from.line == to.line)
        return std::string(GetLine(from.line).substr(static_cast<size_t>(from.index), static_cast<size_t>(to.index - from.index)));
    std::string text(GetLine(from.line).substr(static_cast<size_t>(from.index)));
    for (int y = from.line + 1; y < to.line; ++y) {
        text += '\n';
        text += GetLine(y);
    }
    text += '\n';
    text += GetLine(to.line).substr(0, static_cast<size_t>(to.index));
    return text;
}

TextPosition Document::Replace(TextPosition from, TextPosition to, std::string_view text)
{
    if (to < from)
        std::swap(from, to);
    ReleaseAssert(from.line >= 0 && to.line < LineCount() && from.index >= 0, "Document::Replace outside the text");
    std::string stored = StoredText(text);
    // Virtual space: the line is filled up to the place, and the range starts at its end.
    int64_t const length = LineLength(from.line);
    if (from.index > length) {
        stored.insert(0, static_cast<size_t>(from.index - length), ' ');
        from.index = length;
        if (to.line == from.line)
            to.index = length;
    }
    to.index = std::min<int64_t>(to.index, LineLength(to.line));

    std::string const removed = TextBetween(from, to);
    if (!removed.empty() || !stored.empty()) {
        // The record holds the text taken out, then the text put in.
        UndoRecord &record = NewUndoRecord(UndoReplace);
        record.m_x = static_cast<int>(from.index);
        record.m_y = from.line;
        record.m_removed = static_cast<uint32_t>(removed.size());
        record.m_chars.Reserve(removed.size() + stored.size());
        record.m_chars.Append(removed);
        record.m_chars.Append(stored);
        int x = 0, y = 0;
        // (Typing after it starts a record of its own: no character record extends this one.)
        SwapReplacedText(record, removed, stored, x, y);
    }

    TextPosition const end = EndOfText(from, stored);
    std::vector<Selection> moved(m_selections.begin(), m_selections.end());
    for (Selection &selection : moved) {
        bool const cursor = selection.IsEmpty();
        selection.anchor = Moved(selection.anchor, from, to, end, cursor);
        selection.head = Moved(selection.head, from, to, end, cursor);
    }
    m_selections = Selections(std::move(moved), m_selections.PrimaryIndex());
    return end;
}
