// What the go-anywhere box and the command palette share: a modal box in the middle of
// the window with an edit box on top and rows under it, each row's matched characters
// drawn again in the keyword colour. Typing filters the rows; Up and Down move the mark;
// Enter or a click on a row chooses it; Escape or a click outside closes the box.
#pragma once

#include "commands/CommandValue.h"
#include "gui/EditBox.h"
#include "gui/Widget.h"

#include <string>
#include <vector>

class GuiManager;

struct PickerRow {
    std::string const *shown;           // the row's text
    std::vector<size_t> const *matched; // byte indexes of the matched characters
    std::string const *right = nullptr; // drawn at the right edge (a key), or nullptr
};

// Places the box (wide enough for the window, as tall as its rows) and the edit box in it.
void LayOutPickerBox(Widget &box, EditBox &edit, GuiManager const &gui, size_t rowCount);

int PickerRowHeight();
int PickerRowsTop(Widget const &box);

// The frame, the edit box and the rows; emptyText when there are none.
void RenderPickerBox(Widget const &box, EditBox &edit, std::vector<PickerRow> const &rows, int marked,
                     char const *emptyText);

// The row under a click in this frame: -1 for none, -2 for a click outside the box.
int PickerRowClicked(Widget const &box, size_t rowCount);

// The box: seen only while it is the GUI manager's modal widget. Each opening begins
// afresh; each closing, by a command or by the manager taking the box away, ends it.
class PickerBox : public Widget {
public:
    static constexpr size_t kMaxRows = 12;

    // Every command is taken: the box's own first, the rest by the edit box.
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    Widget *GetWidgetByName(char const *name) override;
    void Advance() override;
    void Render() override;

    int Selected() const { return m_selected; }
    EditBox &Box() { return m_box; }

protected:
    PickerBox(char const *name, GuiManager &gui);

    // What each box does its own way.
    virtual CommandValue RunOwnCommand(char const *command, char const *argument) = 0;
    virtual void Begin() = 0; // at an opening, before the first filtering
    virtual void End() = 0;   // at a closing
    virtual void AdvanceRows() {} // each frame, after the typing and before the filtering
    virtual void Filter(std::string const &text) = 0;
    virtual size_t RowCount() const = 0;
    virtual void ChooseMarked() = 0;
    virtual std::vector<PickerRow> RowsToDraw() const = 0;
    virtual char const *EmptyText() const = 0;

    void Close();
    void MoveMark(int step);
    void Refilter();
    // The marked row once all that was typed is filtered, or -1 when no row matches.
    int MarkedRow();

    GuiManager &m_gui;
    EditBox m_box{"EditBox", this};

private:
    void Finish();
    void HandleMouse();

    std::string m_filteredText; // the text the rows were made for
    int m_selected = 0;
    bool m_active = false; // between opening and closing
};
