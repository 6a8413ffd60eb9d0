// The document list panel: selecting rows with the mouse (plain, Ctrl, Shift, folder rows,
// right presses), the context menus, the scroll glide and the hover texts.
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/MenuBar.h"
#include "gui/SettingsView.h"
#include "settings/PrefsManager.h"
#include "tests/docmanager/ManagerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A manager world with four files open in a window of fixed size, so that the tests can name rows
// by number. The numbers hold only until a document is opened or closed. The file opened last,
// d.txt, is current at the start.
class PanelWorld : public ManagerWorld {
public:
    // /files/a.txt, /files/b.txt, /files/sub/c.txt, /files/sub/d.txt: rows
    // 0 folder, 1 a, 2 b, 3 folder sub, 4 c, 5 d.
    PanelWorld()
    {
        // The whole height for the documents: the output window hidden.
        if (Widget *output = World().Gui().GetWidgetByName("OutputWindow"))
            output->Hide();
        World().Resize(800, 600);
        for (char const *name : {"a.txt", "b.txt", "sub/c.txt", "sub/d.txt"})
            Send("Open", File(name).c_str());
        // A frame after the resize and the opening, so that the panel has its place and size
        // before a test works out mouse positions from them.
        World().Frame();
    }
    // The middle of row r on the screen.
    int RowY(int row)
    {
        // A row's y counts from the top of the list, so the panel's top is added and the scroll
        // taken off. With rows 16 high and no scroll, row 3 gives 48 + 8, which is 56 pixels below
        // the panel's top. The row must exist, and one that is scrolled away gives a point outside
        // the panel.
        return Manager().Top() + Manager().Rows()[row].y + Manager().RowHeight() / 2 - int(Manager().GetScrollCurrent());
    }
    void ClickRow(int row, MouseButton button = MouseButton::Left, int heldKey = 0)
    {
        // The key goes down before the click and comes up after it, and 0 means no key. The frame
        // after the release keeps the key from reaching into the next click.
        if (heldKey)
            World().Input().OnKeyDown(heldKey);
        World().Gui().SetFocus(&Manager());
        World().Click(Manager().Left() + 30, RowY(row), button);
        if (heldKey) {
            World().Input().OnKeyUp(heldKey);
            World().Frame();
        }
    }
    // Frames until the list's glide has come to rest.
    void Settle()
    {
        // A fixed number of frames, not a test for rest, so a glide that never ended would show up
        // in the checks that follow and not as a hang.
        for (int i = 0; i < 300; ++i)
            World().Frame();
    }
    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        for (size_t r = 0; r < Manager().Rows().size(); ++r)
            if (Manager().Rows()[r].selected)
                rows.push_back(int(r));
        return rows;
    }
};

TEST(DocumentPanel, ClicksSelectRowsAsTheirKeysSay)
{
    struct Step {
        int row;
        int key;
        MouseButton button;
    };
    // The steps are clicks made in order in a fresh world. Folder rows never appear among the
    // selected rows: Shift from row 1 to row 5 gives 1, 2, 4, 5 without row 3. Ctrl on the folder,
    // with c.txt selected, turns c.txt off and d.txt on. Clicks with Ctrl or Shift and clicks on
    // folders leave the current document as it was.
    struct Case {
        char const *name;
        std::vector<Step> steps;
        std::vector<int> selected;
        char const *current;
    };
    int const ctrl = InputManager::kKeyCtrl, shift = InputManager::kKeyShift;
    MouseButton const left = MouseButton::Left, right = MouseButton::Right;
    for (Case const &c : std::vector<Case>{
             {"plain click makes current", {{1, 0, left}}, {1}, "a.txt"},
             {"ctrl adds", {{1, 0, left}, {4, ctrl, left}}, {1, 4}, "a.txt"},
             {"ctrl on a selected row removes it", {{1, 0, left}, {4, ctrl, left}, {1, ctrl, left}}, {4}, "a.txt"},
             {"shift makes a range of files", {{1, 0, left}, {5, shift, left}}, {1, 2, 4, 5}, "a.txt"},
             {"a folder row selects its files", {{1, 0, left}, {3, 0, left}}, {4, 5}, "a.txt"},
             {"ctrl on a folder row flips its files", {{4, 0, left}, {3, ctrl, left}}, {5}, "c.txt"},
             {"right press on an unselected row makes it current", {{2, 0, right}}, {2}, "b.txt"},
             {"right press keeps a selection", {{1, 0, left}, {2, ctrl, left}, {2, 0, right}}, {1, 2}, "a.txt"},
         }) {
        SCOPED_TRACE(c.name);
        PanelWorld w;
        for (Step const &step : c.steps)
            w.ClickRow(step.row, step.button, step.key);
        // The cases with a right press can leave a context menu open, so it is closed before the
        // checks.
        if (MenuBar *bar = FindMenuBar())
            bar->CloseMenus();
        EXPECT_EQ(w.SelectedRows(), c.selected);
        EXPECT_EQ(w.CurrentName(), c.current);
    }
}

TEST(DocumentPanel, SelectedFilesAreNamedAndClosedTogether)
{
    PanelWorld w;
    w.ClickRow(3); // the folder "sub"
    // Full paths, one to a line, with no line break after the last.
    EXPECT_EQ(w.Send("GetAllSelectedFilenames"), w.Files().File("sub/c.txt") + "\n" + w.Files().File("sub/d.txt"));
    w.Send("CopyAllSelectedFilenamesToClipboard", "true");
    // With "true" the names are copied without their folders, so no slash may be left.
    EXPECT_EQ(w.World().Platform().m_clipboard.find('/'), std::string::npos);
    w.Send("CloseSelected");
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
    // Once the selected files are closed, the selection falls back to the document that is current
    // now.
    EXPECT_EQ(w.Send("GetAllSelectedFilenames"), w.Files().File(w.CurrentName()));
    w.Send("CloseAll");
    // Closing everything leaves no document at all; no untitled one is made in its place. After
    // the next frame a blank widget must be there and the list must hold the focus.
    EXPECT_EQ(w.Manager().Count(), 0);
    w.World().Frame();
    EXPECT_NE(w.World().Gui().GetWidgetByName("BLANK_FOR_DOCVIEW_MANAGER"), nullptr);
    EXPECT_EQ(w.World().Gui().GetFocus(), &w.Manager());
    EXPECT_EQ(w.Send("GetAllSelectedFilenames"), "");
}

TEST(DocumentPanel, ARightReleaseOpensTheMenuOfItsRow)
{
    // Row 1 is a file and row 3 a folder, and each has a menu of its own. The folder row must also
    // become the anchor row.
    for (int row : {1, 3}) {
        PanelWorld w;
        w.ClickRow(row, MouseButton::Right);
        MenuBar *bar = FindMenuBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->GetContextMenu(), nullptr);
        EXPECT_EQ(bar->GetContextMenu(), row == 1 ? &w.Manager().FileMenu() : &w.Manager().FolderMenu());
        if (row == 3) {
            EXPECT_EQ(w.Manager().AnchorRow(), 3);
        }
    }
}

TEST(DocumentPanel, TheListGlidesToItsTargetAndStaysThere)
{
    PanelWorld w;
    for (int i = 0; i < 60; ++i)
        w.Send("Open", w.File("many/" + std::to_string(i) + ".txt").c_str());
    // VScroll takes a signed distance. Going far up first puts the target at 0, whatever opening
    // the files did to it, so that the next 40 means exactly 40.
    w.Send("VScroll", "-100000");
    w.Send("VScroll", "40");
    double previous = w.Manager().GetScrollCurrent();
    for (int i = 0; i < 200; ++i) {
        w.World().Frame();
        double const now = w.Manager().GetScrollCurrent();
        // The glide may only move towards its target: it neither turns back nor overshoots, and it
        // must end on 40 exactly, not merely close to it.
        EXPECT_GE(now, previous);
        EXPECT_LE(now, 40.0);
        previous = now;
    }
    EXPECT_DOUBLE_EQ(previous, 40.0);
    w.Send("VScroll", "-1000");
    // 40 - 1000 would be -960, and the target is held at 0.
    EXPECT_EQ(w.Manager().GetScrollTarget(), 0.0);
    w.Send("VScroll", "100000");
    // The lower limit shows the last row at the panel's bottom: the height of all rows, here 64
    // files and 3 folders, less the height of the panel.
    EXPECT_EQ(w.Manager().GetScrollTarget(), int(w.Manager().Rows().size()) * w.Manager().RowHeight() - w.Manager().Height());
}

TEST(DocumentPanel, TheScrollStaysInsideTheListWhateverSetIt)
{
    // Documents opened before the panel is laid out (as at start-up) once left the list
    // scrolled with its first rows hidden; closing documents left it past its end.
    PanelWorld w;
    w.World().Frame();
    w.World().Frame();
    EXPECT_EQ(w.Manager().GetScrollTarget(), 0.0);
    w.Settle();
    EXPECT_EQ(w.Manager().GetScrollCurrent(), 0.0);
    // A click worked out from row 1 must hit a.txt, which shows that what is on the screen agrees
    // with the scroll value.
    w.ClickRow(1);
    EXPECT_EQ(w.CurrentName(), "a.txt");

    for (int i = 0; i < 60; ++i)
        w.Send("Open", w.File("many/" + std::to_string(i) + ".txt").c_str());
    w.Send("VScroll", "100000");
    w.Settle();
    // Without a list that is really scrolled down, the closing below would prove nothing.
    ASSERT_GT(w.Manager().GetScrollCurrent(), 0.0);
    // Close goes back through the use order, so the 60 files opened last are the ones that go, and
    // the first four stay.
    for (int i = 0; i < 60; ++i)
        w.Send("Close");
    w.Settle();
    // The difference is negative when the rows are shorter than the panel, and the end is then 0.
    int const end = std::max(0, int(w.Manager().Rows().size()) * w.Manager().RowHeight() - w.Manager().Height());
    EXPECT_EQ(w.Manager().GetScrollTarget(), double(end));
    EXPECT_EQ(w.Manager().GetScrollCurrent(), double(end));
}

TEST(DocumentPanel, AfterARestartTheCurrentRowOfALongListIsInSight)
{
    // The documents of the last run are opened before the panel is laid out.
    PanelWorld w;
    for (int i = 0; i < 60; ++i)
        w.Send("Open", w.File("many/" + std::to_string(i) + ".txt").c_str());
    // Index 20 is one of the files in "many". Two folder rows stand before it besides its own
    // place, so it is row 22, far enough down to need a scroll.
    w.Send("MakeDocCurrent", "20");
    w.Restart();
    w.Settle();
    int const row = [&] {
        for (size_t r = 0; r < w.Manager().Rows().size(); ++r)
            if (w.Manager().Rows()[r].docIndex == w.Manager().Current())
                return int(r);
        return -1;
    }();
    ASSERT_GE(row, 0);
    // The row's place measured from the panel's top. The whole row must fit in, not just a part of
    // it.
    int const top = w.Manager().Rows()[size_t(row)].y - int(w.Manager().GetScrollCurrent());
    EXPECT_GE(top, 0) << "below the panel's top";
    EXPECT_LE(top + w.Manager().RowHeight(), w.Manager().Height()) << "above its bottom";
    EXPECT_GT(w.Manager().GetScrollCurrent(), 0.0) << "the list is longer than the panel";
}

TEST(DocumentPanel, RowsAreAsHighAsTheDocumentFontAtEverySize)
{
    // The names are drawn in the document font: a row lower than it cut the underscore.
    PanelWorld w;
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    for (int points : {10, 18, 30}) {
        ASSERT_TRUE(prefs.SetInt("MainFontSize", points));
        // Storing the number comes first and applying it second. The font height is read only
        // after a frame at the new size.
        ApplySettingChange("MainFontSize");
        w.World().Frame();
        int const height = GetMainFont()->GetCharHeight();
        ASSERT_GE(w.Manager().Rows().size(), 2u);
        EXPECT_GE(w.Manager().Rows()[1].y - w.Manager().Rows()[0].y, height) << points << " points";
        // The row alternates between sizes, 2, 4 and 2 again, so that each click has to change the
        // current document. Clicking the same row each time would pass even if a click missed.
        w.ClickRow(points == 18 ? 4 : 2);
        EXPECT_EQ(w.CurrentName(), points == 18 ? "c.txt" : "b.txt") << points << " points";
    }
}

TEST(DocumentPanel, ModifiedFilesSayHowWhenHovered)
{
    PanelWorld w;
    // The typing goes into d.txt, the file opened last, which is why row 5 is the one hovered.
    w.Type("x");
    int const row = 5; // d.txt, the current document
    w.World().MoveMouse(w.Manager().Left() + 10, w.RowY(row));
    w.World().Frame();
    w.World().Render();
    EXPECT_STREQ(w.World().Gui().GetHint().Text(), "File is locally modified");
}

TEST(DocumentPanel, ALongFolderIsShortenedAndHoveringShowsItWhole)
{
    PanelWorld w;
    std::string const deep = w.File("a_long_folder_name/another_long_folder/third_one/x.txt");
    w.Send("Open", deep.c_str());
    w.World().Frame();
    int folderRow = -1;
    // The row is found by its text, which holds the whole folder name even though the panel draws
    // it shortened. The hint is compared with that same text.
    for (size_t r = 0; r < w.Manager().Rows().size(); ++r)
        if (w.Manager().Rows()[r].text.find("third_one") != std::string::npos)
            folderRow = int(r);
    ASSERT_GE(folderRow, 0);
    w.World().MoveMouse(w.Manager().Left() + 10, w.RowY(folderRow));
    w.World().Render();
    w.World().Frame();
    w.World().Render();
    EXPECT_EQ(std::string(w.World().Gui().GetHint().Text()), w.Manager().Rows()[folderRow].text);
}

} // namespace
