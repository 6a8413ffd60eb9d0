// An input method's composition, as SDL hands it over (SDL_TEXTEDITING, and the long form
// SDL_TEXTEDITING_EXT): shown underlined at the document's cursor and in an edit box, the
// candidate window placed at the cursor, and the committed text typed like any other.
#include "bindings/KeyboardShortcuts.h"
#include "gui/EditBox.h"
#include "gui/PlaceholderWidget.h"
#include "platform/SdlInput.h"
#include "tests/docview/DocViewTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

void Compose(ViewWorld &view, char const *text, int cursor, bool extended = false)
{
    SDL_Event event{};
    if (extended) {
        event.type = SDL_TEXTEDITING_EXT;
        event.editExt.text = SDL_strdup(text); // SDL's own, freed by the handler
        event.editExt.start = cursor;
    } else {
        event.type = SDL_TEXTEDITING;
        std::strncpy(event.edit.text, text, sizeof event.edit.text - 1);
        event.edit.start = cursor;
    }
    DispatchSdlEvent(event, &view.World().Input(), nullptr);
    view.Frame();
}

void Commit(ViewWorld &view, char const *text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    DispatchSdlEvent(event, &view.World().Input(), nullptr);
    view.Frame();
}

// How many pixels of the row, from x on, have the colour.
int InkAcross(ViewWorld &view, int x, int y, int width, Colour colour)
{
    int count = 0;
    for (int i = 0; i < width; ++i)
        count += view.PixelAt(x + i, y) == colour ? 1 : 0;
    return count;
}

TEST(Composition, ShownAtTheCursorUnderlinedThenCommittedAsTypedText)
{
    KeyboardShortcuts shortcuts; // typed text reaches the view as insert_text through them
    ScopedService<KeyboardShortcuts> installed{shortcuts};
    ViewWorld view;
    view.SetText("ab\ncd\n");
    view.Doc().SetCursor(1, 1, false); // between c and d
    view.Frame();
    DocView &v = view.View();
    int const x = v.ColumnX(1) + 2;
    int const top = v.LineTop(1) + 1;
    Colour const ink = view.World().Gui().Colours().textNormal;

    // The candidate window goes where the cursor is.
    view.Render();
    ScreenRect const placed = view.World().Platform().GetTextInputRect();
    EXPECT_EQ(placed.left, x);
    EXPECT_EQ(placed.top, top);
    EXPECT_EQ(placed.height, v.LineHeight());

    // "nihon" being composed, its cursor after two characters: underlined over the line.
    Compose(view, "\xE3\x81\xAB\xE3\x81\xBB\xE3\x82\x93", 2); // にほん
    EXPECT_EQ(view.World().Input().GetComposition(), "\xE3\x81\xAB\xE3\x81\xBB\xE3\x82\x93");
    EXPECT_EQ(view.World().Input().GetCompositionCursor(), 6) << "two characters are six bytes";
    view.Render();
    int const underline = top + v.LineHeight() - 1;
    EXPECT_GT(InkAcross(view, x, underline, 3 * v.CharWidth(), ink), 2 * v.CharWidth()) << "underlined";
    EXPECT_EQ(view.Text(), "ab\ncd\n") << "nothing in the document while composing";

    // A longer composition through the long event.
    std::string const sentence = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81"
                                 "\xA7\xE3\x81\x99\xE3\x80\x82"; // 日本語の文章です。 (27 bytes) twice
    Compose(view, (sentence + sentence).c_str(), 0, true);
    EXPECT_EQ(view.World().Input().GetComposition(), sentence + sentence);

    // Committed: typed like any text, and the composition is gone.
    Commit(view, "\xE6\x97\xA5\xE6\x9C\xAC"); // 日本
    Compose(view, "", 0);
    EXPECT_EQ(view.Text(), "ab\nc\xE6\x97\xA5\xE6\x9C\xAC" "d\n");
    EXPECT_EQ(view.World().Input().GetComposition(), "");
    view.Render();
    // Right of the cursor's bar, only a composition would draw ink on that row.
    EXPECT_EQ(InkAcross(view, v.ColumnX(5) + 5, underline, 3 * v.CharWidth(), ink), 0);
}

TEST(Composition, AnEditBoxShowsItAtItsCursorToo)
{
    ViewWorld view;
    PlaceholderWidget owner("BoxOwner", &view.World().Gui(), 20);
    EditBox box("TestBox", &owner);
    box.SetRect(100, 100, 300, 20);
    box.SetText("find");
    view.World().Gui().SetFocus(&owner);
    Compose(view, "\xE4\xB8\xAD\xE6\x96\x87", 1); // 中文
    box.Draw(true);
    ScreenRect const placed = view.World().Platform().GetTextInputRect();
    EXPECT_GT(placed.left, 100) << "after the box's text";
    EXPECT_EQ(placed.top, 102);
    Colour const ink = view.World().Gui().Colours().textNormal;
    int const underline = 102 + GuiLineHeight() - 1;
    EXPECT_GT(InkAcross(view, placed.left, underline, 20, ink), 10);
}

} // namespace
