// What the go-anywhere box and the command palette share: a box in the middle of the
// window with an edit box on top and rows under it, each row's matched characters drawn
// again in the keyword colour, and a click on a row choosing it.
#pragma once

#include <string>
#include <vector>

class EditBox;
class GuiManager;
class Widget;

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
