// The one-line text field of the toolkit. It is embedded in an owner widget (the command
// line, the find bar, the console, the settings view), which lays it out, calls its input
// step and its drawing every frame, and passes typed characters and editing commands on
// to it; its own Advance and Render do nothing.
//
// What the owner does:
//     EditBox m_box{"EditBox", this};
//     SetRect:  m_box.SetRect(...)
//     Advance:  m_box.AdvanceInput();
//     Render:   m_box.Draw(IsFocused());
//     commands: "insert_text", the cursor and editing commands go to m_box.HandleCommand;
//     the box sends the owner "EditBoxReturn" (by the owner's name) when Enter is typed.
//
// A right click on the box, or the menu key, shows its context menu (Cut, Copy, Paste)
// through the menu bar.
//
// The box remembers the last ten texts entered (Enter, SetText, PushHistory) in the widget
// history under the owner's name followed by its own and a digit, and its current text
// under that key alone after every frame in which it was edited.
#pragma once

#include "gui/EditBoxHistory.h"
#include "gui/EditBoxText.h"
#include "gui/Menu.h"
#include "gui/PrimarySelectionOffer.h"
#include "gui/Widget.h"

#include <string>
#include <string_view>

class EditBox : public Widget {
public:
    EditBox(char const *name, Widget *owner);

    // Commands (any letter case): "cursorLeft", "cursorRight", "cursorHome", "cursorEnd",
    // "cursorWordLeft", "cursorWordRight" (argument select=true extends the selection),
    // "cut", "copy", "paste", "delete", "DeleteNextWord", "DeletePrevWord", "selectAll",
    // "HistoryPrev", "HistoryNext", "insert_text" <character>. Any other command but an
    // unknown "cursor..." one is taken and does nothing, so that a key bound to the box
    // never reaches further.
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();

    // The owner's per-frame calls.
    void AdvanceInput();
    // active: this box takes the owner's keyboard input (the cursor and the selection show
    // while the owner has the focus and the window is active).
    void Draw(bool active);
    void Advance() override {}
    void Render() override {}

    std::string const &GetText() const { return m_text.Text(); }
    // Remembers the text being replaced if it was edited, and the new one, which is all
    // selected.
    void SetText(std::string_view text);
    // Adds the text to the remembered ones if it was edited since it was last added.
    void PushHistory();
    void SelectAll();
    // The press that this frame's click started places no cursor and starts no selection
    // (the owner used it to move its keyboard input to this box).
    void IgnoreThisPress() { m_pressIgnored = true; }

    EditBoxText const &Content() const { return m_text; }
    Menu &ContextMenu() { return m_contextMenu; }
    EditBoxHistory const &History() const { return m_history; }
    int GetScroll() const { return m_scroll; }
    bool IsCursorShown() const { return m_blinkVisible; }

private:
    static Command<EditBox> const kCommands[];
    // Editing (EditBox.cpp).
    void MoveCursor(void (EditBoxText::*move)(bool), char const *argument);
    void TypeCharacter(std::string_view character);
    void Insert(std::string_view text);
    void Copy();
    void Cut();
    void Paste();
    void BrowseHistory(bool older);
    void Edited();
    void EditedIf(bool changed);
    void CursorMoved();

    // Input (EditBoxInput.cpp).
    void StepBlink();
    void OfferContextMenu();
    void AdvanceMouse();
    std::size_t CharacterIndexAtMouse(bool nearestBoundary) const;

    // Layout and drawing (EditBoxDrawing.cpp).
    int TextLeft() const;
    int CursorX(std::size_t index) const;
    void KeepCursorInView();
    void DrawSelection(int lineHeight);

    EditBoxText m_text;
    EditBoxHistory m_history;
    Menu m_contextMenu;
    int m_scroll = 0; // pixels of text scrolled out on the left
    double m_blinkTime = 0.0;
    bool m_blinkVisible = false;
    bool m_changed = false;        // edited since the text was last pushed to the history
    bool m_editedThisFrame = false;
    bool m_dragging = false;
    bool m_pressIgnored = false; // a double click's selection, or a press the owner took
    PrimarySelectionOffer m_primaryOffer;
};
