/*
 * Turns a server's list of edits into ordinary cursor, selection and insert operations on the
 * document. The entries are first parsed and sorted from the end of the text to its start, then
 * each is converted to document columns just before it is applied. That late conversion is right
 * only because of the order: all that has changed by then lies at or after the edit's place.
 */
#include "docmanager/LanguageTextEdits.h"

#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "document/EditUndoGroup.h"

#include <algorithm>
#include <vector>

namespace {

struct Edit {
    int line0, character0, line1, character1;
    std::string text;
    size_t order;
};

// A server position as a document position; past the last line is the document's end.
void ToDocument(Document const &doc, int line, int character, PositionEncoding encoding, int &x, int &y)
{
    if (line >= doc.LineCount()) {
        y = doc.LineCount() - 1;
        x = doc.LineLength(y);
        return;
    }
    y = std::max(line, 0);
    x = ConvertColumn(doc.GetLine(y), character, encoding, false);
}

} // namespace

int ApplyTextEdits(Document &doc, nlohmann::json const &edits, PositionEncoding encoding)
{
    if (!edits.is_array() || edits.empty() || !CheckEditable(doc))
        return 0;
    std::vector<Edit> parsed;
    for (auto const &item : edits) {
        if (!item.is_object() || !item.contains("range") || !item["range"].is_object())
            continue;
        auto const &range = item["range"];
        Edit edit{range["start"].value("line", 0), range["start"].value("character", 0), range["end"].value("line", 0),
                  range["end"].value("character", 0), item.value("newText", ""), parsed.size()};
        edit.text.erase(std::remove(edit.text.begin(), edit.text.end(), '\r'), edit.text.end());
        parsed.push_back(std::move(edit));
    }
    // Last first; of two at the same place the later one first, so that they end in order.
    std::sort(parsed.begin(), parsed.end(), [](Edit const &a, Edit const &b) {
        // Inserts "a" and "b" at one place go in as "b", then "a" before it, and read "ab".
        if (a.line0 != b.line0)
            return a.line0 > b.line0;
        if (a.character0 != b.character0)
            return a.character0 > b.character0;
        return a.order > b.order;
    });
    int const cursorX = doc.CursorX();
    int const cursorY = doc.CursorY();
    bool const columnMode = doc.m_columnMode;
    // A range is a run of text, not a block, so column mode is off while the edits select and
    // delete.
    doc.m_columnMode = false;
    {
        EditUndoGroup group(doc);
        for (Edit const &edit : parsed) {
            int x0, y0, x1, y1;
            ToDocument(doc, edit.line0, edit.character0, encoding, x0, y0);
            ToDocument(doc, edit.line1, edit.character1, encoding, x1, y1);
            doc.SetCursor(x0, y0, false);
            // An empty range selects nothing and is a plain insertion at its start.
            if (y1 > y0 || (y1 == y0 && x1 > x0)) {
                doc.SetCursor(x1, y1, true);
                DeleteSelection(doc);
            }
            if (!edit.text.empty())
                InsertText(doc, edit.text);
        }
    }
    doc.m_columnMode = columnMode;
    int x = std::min(cursorX, doc.LineLength(std::min(cursorY, doc.LineCount() - 1)));
    int y = std::min(cursorY, doc.LineCount() - 1);
    doc.ClampPosition(x, y);
    doc.SetCursor(x, y, false);
    return static_cast<int>(parsed.size());
}
