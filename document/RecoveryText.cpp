#include "document/RecoveryText.h"

#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "document/EditUndoGroup.h"

#include <algorithm>
#include <string>

namespace {

// The text with '\n' between lines, as the document and its undo records hold it.
std::string WithLineFeeds(std::string_view text, bool dosLineEndings)
{
    if (!dosLineEndings)
        return std::string(text);
    std::string joined;
    joined.reserve(text.size());
    size_t at = 0;
    for (size_t found; (found = text.find("\r\n", at)) != std::string_view::npos; at = found + 2) {
        joined.append(text.substr(at, found - at));
        joined.push_back('\n');
    }
    joined.append(text.substr(at));
    return joined;
}

std::string DocumentText(Document const &doc)
{
    std::string text;
    for (int y = 0; y < doc.LineCount(); ++y) {
        if (y > 0)
            text.push_back('\n');
        text.append(doc.GetLine(y));
    }
    return text;
}

// The place of a character offset in the text (line breaks count one).
void PlaceOf(std::string_view text, size_t offset, int &x, int &y)
{
    y = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    size_t const lineStart = text.rfind('\n', offset == 0 ? std::string_view::npos : offset - 1);
    size_t const start = offset == 0 || lineStart == std::string_view::npos ? 0 : lineStart + 1;
    x = static_cast<int>(offset - start);
}

} // namespace

void ApplyRecoveredText(Document &doc, std::string_view text, bool dosLineEndings)
{
    std::string const wanted = WithLineFeeds(text, dosLineEndings);
    std::string const current = DocumentText(doc);
    size_t const shorter = std::min(wanted.size(), current.size());
    size_t head = 0;
    while (head < shorter && wanted[head] == current[head])
        ++head;
    size_t tail = 0;
    while (tail < shorter - head && wanted[wanted.size() - 1 - tail] == current[current.size() - 1 - tail])
        ++tail;

    EditUndoGroup group(doc);
    int x = 0, y = 0;
    PlaceOf(current, head, x, y);
    if (current.size() - head - tail > 0)
        doc.DeleteChars(x, y, static_cast<long long>(current.size() - head - tail));
    for (char const c : std::string_view(wanted).substr(head, wanted.size() - head - tail)) {
        doc.Insert(x, y, c);
        if (c == '\n' || c == '\r') {
            ++y;
            x = 0;
        } else {
            ++x;
        }
    }
    doc.SetLineEnding(dosLineEndings ? Document::kLineEndingDos : Document::kLineEndingUnix);
    doc.m_selecting = false;
    doc.SetCursor(x, y, false);
    RequestScrollHint(doc, 0.3f);
}
