/*
 * Holds the completion entries, the mark on one of them and the pop-up that draws both. The list
 * is filled either with the document's own words or with a server's items followed by those words,
 * and each filling sets the mark and the shown state to match. Accepting reads the marked entry
 * against the cursor of that moment, edits the document, then clears the mark but leaves the
 * entries. So m_selected, not the list, tells whether something can be accepted.
 */
#include "docview/AutoCompletion.h"

#include "commands/CommandReceiver.h"
#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "document/EditUndoGroup.h"
#include "foundation/Bitmap.h"
#include "foundation/TextRenderer.h"
#include "gui/WidgetDrawing.h"

#include <algorithm>
#include <strings.h>

namespace {

constexpr Colour kBoxColour{0x00, 0x50, 0x50};

} // namespace

AutoCompletion::AutoCompletion(Widget *view) : Widget("AutoCompletion", view, 20)
{
    SetHiddenState(HiddenState::Hidden);
}

Command<AutoCompletion> const AutoCompletion::kCommands[] = {
    {"Hide", "Hide the completion pop-up", [](AutoCompletion &c, char const *) { c.Hide(); }},
    {"Next", "Mark the next completion", [](AutoCompletion &c, char const *) { return c.MoveMark(1); }},
    {"Prev", "Mark the previous completion", [](AutoCompletion &c, char const *) { return c.MoveMark(-1); }},
};

std::vector<CommandInfo> AutoCompletion::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

// Every command is taken while the pop-up offers a choice.
CommandValue AutoCompletion::HandleCommand(char const *, char const *command, char const *argument)
{
    CommandValue value = RunCommand(kCommands, *this, command, argument);
    // None means not handled. With two entries or more it becomes Nothing, so a command the table
    // lacks is still taken.
    return value.IsNone() && m_entries.size() >= 2 ? CommandValue::Nothing() : value;
}

// With fewer than two entries the keys are left to the document.
CommandValue AutoCompletion::MoveMark(int step)
{
    int const count = static_cast<int>(m_entries.size());
    if (count < 2)
        return CommandValue::None();
    // Adding count keeps the sum from going negative: with 3 entries, a step of -1 from 0 gives (0
    // + 3 - 1) % 3 = 2. Without a mark nothing moves, yet the command counts as handled.
    if (m_selected >= 0)
        m_selected = (m_selected + count + step) % count;
    return CommandValue::Nothing();
}

void AutoCompletion::UpdateCompletions(Document const &doc)
{
    m_selected = -1;
    SetHiddenState(HiddenState::Hidden);
    // These entries have replaceStart -1, so m_serverLine may keep an old value: AcceptCompletion
    // reads it for server items only.
    m_entries = FindCompletions(doc, doc.CursorX(), doc.CursorY()).entries;
    if (!m_entries.empty()) {
        m_selected = 0;
        SetHiddenState(HiddenState::Shown);
    }
}

void AutoCompletion::ShowServerItems(Document const &doc, std::vector<CompletionEntry> items)
{
    std::vector<CompletionEntry> const words = FindCompletions(doc, doc.CursorX(), doc.CursorY()).entries;
    for (CompletionEntry const &word : words) {
        // Compared with letter case, so "Size" is still added beside a server's "size".
        bool const offered = std::any_of(items.begin(), items.end(),
                                         [&](CompletionEntry const &item) { return item.word == word.word; });
        if (!offered)
            items.push_back(word);
    }
    m_entries = std::move(items);
    // replaceStart is a byte index that means something on this line only.
    m_serverLine = doc.CursorY();
    m_selected = m_entries.empty() ? -1 : 0;
    SetHiddenState(m_entries.empty() ? HiddenState::Hidden : HiddenState::Shown);
}

bool AutoCompletion::AcceptCompletion(Document &doc)
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_entries.size()))
        return false;
    int const x = doc.CursorX();
    int const y = doc.CursorY();
    CompletionEntry const &entry = m_entries[static_cast<size_t>(m_selected)];
    if (entry.replaceStart >= 0) {
        // The cursor may have moved since the items came. On another line, or before replaceStart,
        // the range no longer exists: the text stays as it is and only the pop-up closes.
        bool const usable = y == m_serverLine && entry.replaceStart <= x;
        if (usable) {
            EditUndoGroup group(doc);
            // The first call sets the anchor, the second stretches the selection to the cursor:
            // replaceStart 4 and x 9 take out bytes 4 to 8.
            doc.SetCursor(entry.replaceStart, y, false);
            doc.SetCursor(x, y, true);
            DeleteSelection(doc);
            InsertText(doc, entry.insertText);
        }
        m_selected = -1;
        SetHiddenState(HiddenState::Hidden);
        return usable;
    }
    // The prefix is looked up again at the present cursor, as the list does not keep its start.
    // The typed letters are replaced too, so the result has the entry's letter case.
    int const start = FindCompletions(doc, x, y).prefixStart;
    if (start >= 0) {
        EditUndoGroup group(doc);
        doc.SetCursor(start, y, false);
        doc.SetCursor(x, y, true);
        DeleteSelection(doc);
        InsertText(doc, m_entries[static_cast<size_t>(m_selected)].word);
    }
    m_selected = -1;
    SetHiddenState(HiddenState::Hidden);
    return start >= 0;
}

void AutoCompletion::Render()
{
    if (m_selected < 0 || m_entries.empty())
        return;
    TextRenderer const *font = GetPropFont();
    int const h = font ? font->GetCharHeight() : 12;
    int const markWidth = TextWidth(font, "> ");
    SetTextColour(CurrentGuiColours().textNormal);
    int const x = Left();
    int y = Top();
    for (size_t i = 0; i < m_entries.size(); ++i, y += h + 4) {
        std::string const shown = m_entries[i].kind.empty() ? m_entries[i].word
                                                            : m_entries[i].word + "  " + m_entries[i].kind;
        char const *word = shown.c_str();
        DrawFilledRect(x - 2, y - 2, TextWidth(font, word) + 4, h + 4, kBoxColour);
        DrawString(font, x, y, word);
        if (static_cast<int>(i) != m_selected)
            continue;
        // Ends at x - 2, just where the word's box begins, so the two join without a gap.
        DrawFilledRect(x - markWidth - 4, y - 2, markWidth + 2, h + 4, kBoxColour);
        for (int bold = 2; bold <= 4; ++bold) // three strokes side by side: a bold mark
            DrawString(font, x - markWidth - 2 + bold, y, ">");
    }
}
