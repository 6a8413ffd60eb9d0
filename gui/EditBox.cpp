// The edit box's commands and editing: cursor moves, the clipboard, typed characters and
// the history of entered texts.
#include "gui/EditBox.h"

#include "commands/CommandArguments.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "platform/Clipboard.h"

#include <strings.h>

namespace {

// An array rather than a pointer, so that sizeof gives its length: 7 with the terminating zero,
// hence the minus one where it is compared.
constexpr char const kCursorPrefix[] = "cursor";


// Boxes of the same name under different owners keep separate histories; without an owner the key
// is the box's name alone.
std::string HistoryKey(char const *name, Widget const *owner)
{
    return std::string(owner ? owner->GetName() : "") + name;
}

// Called after m_text refused part of a text; what did fit stays in the box.
void ReportLimit()
{
    ShowError("An edit box holds at most %zu characters: the rest was left out", EditBoxText::kMaxCharacters);
}

MenuItem ContextMenuItem(char const *label, char const *boxName, int hotkeyIndex)
{
    MenuItem item;
    item.label = label;
    item.object = boxName;
    // The label doubles as the command, which works because command names match in any letter
    // case: "Cut" runs "cut".
    item.command = label;
    item.hotkeyIndex = hotkeyIndex;
    return item;
}

} // namespace

EditBox::EditBox(char const *name, Widget *owner)
    : Widget(name, owner, 20), m_history(HistoryKey(name, owner)),
      m_contextMenu((std::string(name) + " Context Menu").c_str(), this)
{
    SetFocusable(false);
    m_contextMenu.AddItem(ContextMenuItem("Cut", name, 2));
    m_contextMenu.AddItem(ContextMenuItem("Copy", name, 0));
    m_contextMenu.AddItem(ContextMenuItem("Paste", name, 0));
    // Goes to m_text directly rather than through SetText, so m_changed stays false and the
    // restored entry is not pushed again.
    if (std::string const *newest = m_history.Newest())
        if (!m_text.Replace(*newest, false))
            ReportLimit();
}

namespace {

// The key read here has to agree with the argument that kSelect declares for the cursor commands.
bool Extend(char const *argument)
{
    return GetBoolArg(argument, "select");
}

constexpr CommandArgument kSelect = MayTake("select=true");

} // namespace

// The lambdas reach private members because the table is itself a member. Commands that only move
// the cursor end in CursorMoved, while deletions go through EditedIf, so one that removes nothing
// does not mark the text as edited.
Command<EditBox> const EditBox::kCommands[] = {
    {"cursorLeft", "Move left a character", [](EditBox &b, char const *a) { b.MoveCursor(&EditBoxText::MoveLeft, a); },
     0, kSelect},
    {"cursorRight", "Move right a character",
     [](EditBox &b, char const *a) { b.MoveCursor(&EditBoxText::MoveRight, a); }, 0, kSelect},
    {"cursorHome", "Move to the start",
     [](EditBox &b, char const *a) {
         b.m_text.MoveTo(0, Extend(a));
         b.CursorMoved();
     },
     0, kSelect},
    {"cursorEnd", "Move to the end",
     [](EditBox &b, char const *a) {
         b.m_text.MoveTo(b.m_text.Text().size(), Extend(a));
         b.CursorMoved();
     },
     0, kSelect},
    {"cursorWordLeft", "Move to the previous word",
     [](EditBox &b, char const *a) { b.MoveCursor(&EditBoxText::MoveWordLeft, a); }, 0, kSelect},
    {"cursorWordRight", "Move to the next word",
     [](EditBox &b, char const *a) { b.MoveCursor(&EditBoxText::MoveWordRight, a); }, 0, kSelect},
    {"insert_text", "Type a text", [](EditBox &b, char const *a) { b.TypeCharacter(a ? a : ""); }, kCommandInternal,
     Takes("text")},
    {"cut", "Cut the selection", [](EditBox &b, char const *) { b.Cut(); }},
    {"copy", "Copy the selection", [](EditBox &b, char const *) { b.Copy(); }},
    {"paste", "Paste the clipboard", [](EditBox &b, char const *) { b.Paste(); }},
    {"delete", "Delete the character after the cursor",
     [](EditBox &b, char const *) { b.EditedIf(b.m_text.DeleteForward()); }},
    {"DeleteNextWord", "Delete to the end of the word",
     [](EditBox &b, char const *) { b.EditedIf(b.m_text.DeleteWordRight()); }},
    {"DeletePrevWord", "Delete to the start of the word",
     [](EditBox &b, char const *) { b.EditedIf(b.m_text.DeleteWordLeft()); }},
    {"selectAll", "Select the whole text", [](EditBox &b, char const *) { b.SelectAll(); }},
    {"HistoryPrev", "The previous text entered here", [](EditBox &b, char const *) { b.BrowseHistory(true); }},
    {"HistoryNext", "The next text entered here", [](EditBox &b, char const *) { b.BrowseHistory(false); }},
};

std::vector<CommandInfo> EditBox::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

// Every command is taken, except a cursor movement the box does not know.
CommandValue EditBox::HandleCommand(char const *, char const *command, char const *argument)
{
    CommandValue value = RunCommand(kCommands, *this, command, argument);
    // An unknown "cursorUp" matches the six-letter prefix and goes back unhandled, whereas an
    // unknown "save" falls through and is answered as taken.
    if (value.IsHandled() || strncasecmp(command, kCursorPrefix, sizeof kCursorPrefix - 1) == 0)
        return value;
    return CommandValue::Nothing();
}

// Taking the move as a member pointer gives the character and word moves one path. The blink
// restarts even if the cursor was already at the end of the text.
void EditBox::MoveCursor(void (EditBoxText::*move)(bool), char const *argument)
{
    (m_text.*move)(Extend(argument));
    CursorMoved();
}

// One character as the keyboard types it: Backspace, Enter, or text. Tab and the Delete
// key's character do nothing here (the Delete key is bound to "delete").
void EditBox::TypeCharacter(std::string_view character)
{
    // Only a lone byte is treated as a key; longer input, such as a multi-byte character, is
    // inserted as it is.
    if (character.size() == 1) {
        switch (character[0]) {
        case '\b':
            EditedIf(m_text.DeleteBackward());
            return;
        case '\t':
        case '\x7f':
            return;
        case '\r':
            // Forces the push even for unedited text, so an older entry recalled and entered again
            // becomes the newest. Pushing before the command is sent lets the owner replace the
            // text in its handler without losing what was entered.
            m_changed = true;
            PushHistory();
            if (Widget *owner = GetParent())
                SendCommandAndFree("EditBox", owner->GetName(), "EditBoxReturn", nullptr);
            return;
        default:
            break;
        }
    }
    if (!character.empty())
        Insert(character);
}

void EditBox::Insert(std::string_view text)
{
    if (!m_text.Insert(text))
        ReportLimit();
    // Runs even after the limit was reported, since part of the text may have gone in.
    Edited();
}

void EditBox::Copy()
{
    // Without a selection the clipboard keeps what it had.
    if (m_text.HasSelection() && !SetClipboardText(m_text.SelectedText()))
        ShowError("Couldn't put the selection on the clipboard");
}

// Nothing is deleted unless it is safely on the clipboard.
void EditBox::Cut()
{
    if (!m_text.HasSelection())
        return;
    if (!SetClipboardText(m_text.SelectedText())) {
        ShowError("Couldn't put the selection on the clipboard");
        return;
    }
    EditedIf(m_text.DeleteSelection());
}

void EditBox::Paste()
{
    std::string text;
    // A failed read or an empty clipboard changes nothing and does not mark the text as edited.
    if (GetClipboardText(text) && !text.empty())
        Insert(text);
}

// Up from a text that is not the browsed entry (a prompt's own text) starts at the newest.
void EditBox::BrowseHistory(bool older)
{
    // Saves an edited text before an entry replaces it. With entries "a" and "b" and an unedited
    // text "x" in the box, going back shows "b", then "a", then stays at "a" because Previous
    // returns nullptr.
    PushHistory();
    std::string const *browsed = m_history.Browsed();
    if (!browsed || *browsed != GetText())
        m_history.BrowseFromNewest();
    std::string const *entry = older ? m_history.Previous() : m_history.Next();
    if (!entry)
        return;
    if (!m_text.Replace(*entry, false))
        ReportLimit();
    // Not Edited: m_changed stays false, so merely looking through the entries does not push them
    // again.
    CursorMoved();
}

void EditBox::SetText(std::string_view text)
{
    PushHistory();
    // The first push saves the old text only if it was edited. Setting the flag then makes the
    // second push record the new text, which would otherwise be skipped as unedited.
    m_changed = true;
    if (!m_text.Replace(text, true))
        ReportLimit();
    PushHistory();
    CursorMoved();
}

void EditBox::PushHistory()
{
    if (!m_changed)
        return;
    // Cleared even if the history turns the text down as empty or equal to its newest entry, so
    // the same text is not offered again until the next edit.
    m_changed = false;
    m_history.Push(m_text.Text());
}

void EditBox::SelectAll()
{
    m_text.SelectAll();
    CursorMoved();
}

void EditBox::Edited()
{
    // The two flags end at different times: m_changed lasts until the next PushHistory,
    // m_editedThisFrame until AdvanceInput has stored the current text and clears it.
    m_changed = true;
    m_editedThisFrame = true;
    CursorMoved();
}

void EditBox::EditedIf(bool changed)
{
    if (changed)
        Edited();
}

// The cursor shows at once and blinks from there.
void EditBox::CursorMoved()
{
    m_blinkTime = 0.0;
    // False is what makes the cursor appear: StepBlink finds the blink time passed and flips the
    // flag to true. At 12.0 seconds it shows the cursor and sets the next flip for 12.5; starting
    // from true would hide it first.
    m_blinkVisible = false;
}
