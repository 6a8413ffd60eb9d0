// The view's part in completion: where the pop-up goes, and which commands update,
// accept or hide it.
#include "docview/DocView.h"

#include "docview/AutoCompletion.h"
#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "foundation/TextCells.h"

#include <strings.h>

void DocView::PlaceAutoCompletion()
{
    Document const &doc = *m_document;
    CellPoint const cell = TextPoint(doc.CursorX(), doc.CursorY());
    m_autoCompletion->SetRect(cell.left + 3, cell.top + m_lineHeight, 0, 0);
}

void DocView::TypeText(std::string_view text)
{
    Document &doc = *m_document;
    if (text == "\t" && !m_autoCompletion->IsHidden() && m_autoCompletion->AcceptCompletion(doc))
        return;
    // One byte is a key (Enter, Backspace, Tab...) or a character; more is one UTF-8
    // character or a run of text typed in one go.
    if (TextCells::NextCharStart(text, 0) == text.size())
        InsertChar(doc, text);
    else
        InsertText(doc, text);
    m_autoCompletion->UpdateCompletions(doc);
    PlaceAutoCompletion();
}

void DocView::HideCompletionBefore(char const *command)
{
    // Escape closes the list itself, as the first thing it closes.
    if (strcasecmp(command, "insert_text") != 0 && strcasecmp(command, "IndentBlock") != 0 &&
        strcasecmp(command, "Escape") != 0)
        m_autoCompletion->Hide();
}
