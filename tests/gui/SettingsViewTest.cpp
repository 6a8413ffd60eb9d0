// The settings view: every setting and its per-language rows, edited in place through the
// edit box, with the changes in the settings store (and its file) at once.
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/BuildPaths.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "gui/GuiColours.h"
#include "gui/SettingsRows.h"
#include "gui/SettingsView.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LanguageList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Drives the settings view in a GuiWorld with clicks, commands and key input, then compares the
// outcome in the settings store, the row texts, the status message and the saved file. Most edits
// go through one path: a row is scrolled to and clicked twice, the box's text is replaced, and
// Enter closes it. The languages are loaded once per test and handed to the view as a list, which
// has to be given again after each restart of the world.
std::string ReadFile(std::string const &path)
{
    // Binary mode keeps the line ends as they are on disk. A file that can't be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SettingsViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The shipped languages: Makefile has its own TabSize 8, Python its own 4.
        m_languages.Load(std::string(PLINKET_DATA_DIR) + "/syntax", Prefs());
        // The list holds addresses of the languages' settings, so m_languages must stay loaded for
        // as long as m_listed is in use.
        for (auto const &language : m_languages.All())
            m_listed.push_back({language->GetName(), &language->GetSettings()});
        View().SetLanguages(m_listed);
    }

    // The world starts again on the same files, and the new view gets the languages.
    void Restart()
    {
        m_world.Restart();
        View().SetLanguages(m_listed);
    }

    PrefsManager *Prefs() { return Service<PrefsManager>::Get(); }
    // Looked up on each call and not kept, so that after Restart the tests reach the new view.
    SettingsView &View() { return *m_world.Find<SettingsView>("SettingsView"); }

    void Show()
    {
        m_world.Gui().Show("SettingsView");
        m_world.Gui().SetFocus(&View());
        m_world.Frame();
    }

    // Scrolls the row to the top of the view and clicks it, as the user does.
    void ClickRow(std::string const &name)
    {
        Show();
        std::vector<SettingRow> const &rows = View().Rows();
        auto const found = std::find_if(rows.begin(), rows.end(), [&](SettingRow const &row) { return row.name == name; });
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(found, rows.end()) << name;
        size_t const index = size_t(found - rows.begin());
        int const wanted = int(index) * GuiLineHeight();
        // VScroll takes a distance, not a position, and it is measured from the target because the
        // displayed scroll may still be gliding: a row at 100 with the target at 40 needs 60.
        SendCommandAndFree("Test", "SettingsView", "VScroll", std::to_string(wanted - int(View().GetTargetScroll())).c_str());
        // The click has to wait for the glide, since RowTop is read once and the rows must not
        // move afterwards. The frame limit ends the loop even if the target is never reached.
        for (int frame = 0; frame < 200 && View().GetDisplayedScroll() != View().GetTargetScroll(); ++frame)
            m_world.Frame();
        m_world.Click(View().Left() + 20, View().RowTop(index) + GuiLineHeight() / 2);
    }

    // Selects the row, opens its editor with a second click, replaces the text and presses Enter.
    void Edit(std::string const &name, std::string const &text)
    {
        ClickRow(name);
        ClickRow(name);
        ASSERT_TRUE(View().IsEditing()) << name;
        m_world.Render();
        View().Box().SetText(text);
        SendCommandAndFree("Keyboard", "SettingsView", "insert_text", "\r");
        // The editor has to close for a refused value too; the test of the limits relies on this.
        ASSERT_FALSE(View().IsEditing());
        m_world.Render();
    }

    std::string Shown(std::string const &row) { return SettingRowValue(*Prefs(), m_listed, row); }

    GuiWorld m_world;
    LanguageList m_languages;
    SettingsLanguages m_listed;
};

// The order is the user's value for the language, then the language's own, then the general one.
// YAML therefore stays at 2 until the user's 3 replaces it, while Python follows the general value
// from 4 to 8. Language names match in any case, and an unknown language gets the general value.
TEST_F(SettingsViewTest, TheEffectiveValueForALanguageSaysWhereItComesFrom)
{
    struct Case {
        char const *name;
        char const *language;
        char const *value;
        char const *source;
    };
    auto expect = [&](Case const &c) {
        EffectiveSetting const effective = EffectiveSettingValue(*Prefs(), m_listed, c.name, c.language);
        EXPECT_EQ(effective.value, c.value) << c.name << " for '" << c.language << "'";
        EXPECT_EQ(effective.source, c.source) << c.name << " for '" << c.language << "'";
    };
    for (Case const &c : {Case{"TabSize", "", "4", "global"}, Case{"TabSize", "Python", "4", "global"},
                          Case{"TabSize", "YAML", "2", "YAML's own"}, Case{"TabSize", "yaml", "2", "YAML's own"},
                          Case{"TabsAsSpaces", "Makefile", "0", "Makefile's own"},
                          Case{"TabSize", "NoSuchLanguage", "4", "global"},
                          Case{"MainFontSize", "Python", "10", "global"}})
        expect(c);
    // The user's values: the general one reaches Python, a YAML one beats YAML's own.
    Prefs()->SetInt("TabSize", 8);
    Prefs()->AddPerLanguageSetting("TabSize.YAML")->FromText("3");
    for (Case const &c : {Case{"TabSize", "Python", "8", "global"}, Case{"TabSize", "YAML", "3", "yours for YAML"},
                          Case{"TabSize", "", "8", "global"}})
        expect(c);
}

TEST_F(SettingsViewTest, ListsTheSettingsByNameWithALanguageRowUnderEachPerLanguageOne)
{
    std::vector<SettingRow> const &rows = View().Rows();
    std::vector<std::string> names;
    for (SettingRow const &row : rows)
        if (!row.languageRow)
            names.push_back(row.name);
    // Counts the general settings only, so adding or removing a setting means changing this
    // number.
    EXPECT_EQ(names.size(), 46u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](std::string const &a, std::string const &b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
    auto const tabSize = std::find_if(rows.begin(), rows.end(), [](SettingRow const &r) { return r.name == "TabSize"; });
    ASSERT_NE(tabSize, rows.end());
    // The language rows must follow their setting directly, in the order of the language list.
    for (size_t i = 0; i < m_languages.All().size(); ++i) {
        EXPECT_TRUE(tabSize[1 + i].languageRow);
        EXPECT_EQ(tabSize[1 + i].name, std::string("TabSize.") + m_languages.All()[i]->GetName());
    }
    EXPECT_EQ(View().Selected(), names.front());
}

TEST_F(SettingsViewTest, EditsAreStoredAndShownAtOnce)
{
    struct Case {
        char const *row;
        char const *typed;
        char const *stored; // the item's text afterwards; nullptr: no item
        char const *shown;
    } const cases[] = {
        {"TabSize", "8", "8", "8"},
        {"TabSize", "  3", "3", "3"},
        {"ScrollRate", "2.5", "2.50", "2.50"},
        {"MainFontName", "DejaVu Serif", "DejaVu Serif", "DejaVu Serif"},
        {"MainFontName", "", "DejaVu Sans Mono", "DejaVu Sans Mono"},
        {"GuiFrameColour", "10,20,30", "10,20,30", "10,20,30"},
        {"GuiFrameColour", "", "null", "null"},
        {"TabSize.YAML", "5", "5", "5"},
        {"TabSize.YAML", "", "3", "-"},       // back to the general value: the language has one
        {"TabSize.Python", "2", "2", "2"},
        {"TabSize.Python", "", nullptr, "-"}, // Python follows the general value: removed
        {"TabSize.Makefile", "", nullptr, "8"}, // nothing of its own to clear: the language's value shows
        {"TabsAsSpaces.Makefile", "1", "1", "-"},
        {"TabsAsSpaces.Makefile", "", "1", "-"},
        {"DisplayTabs.Python", "2", "2", "2"},
        {"DisplayTabs.Python", "", nullptr, "-"}, // no language default: removed
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(std::string(c.row) + " <- '" + c.typed + "'");
        Edit(c.row, c.typed);
        // Fetched only after the edit, because clearing a language row can remove its item.
        PrefsItem const *item = Prefs()->FindSetting(c.row);
        if (c.stored) {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->ToText(), c.stored);
        } else {
            EXPECT_EQ(item, nullptr);
        }
        EXPECT_EQ(Shown(c.row), c.shown);
    }
}

// An empty text is an error for the general TabSize, though it clears a language's row. The
// message names the full row, such as TabSize.Python.
TEST_F(SettingsViewTest, ValuesOutsideTheLimitsAreRefusedWithTheLimits)
{
    struct Case {
        char const *row;
        char const *typed;
        char const *error;
    } const cases[] = {
        {"TabSize", "40", "TabSize takes a whole number from 1 to 16"},
        {"TabSize", "0", "TabSize takes a whole number from 1 to 16"},
        {"TabSize", "four", "TabSize takes a whole number from 1 to 16"},
        {"TabSize", "", "TabSize takes a whole number from 1 to 16"},
        {"TabSize.Python", "17", "TabSize.Python takes a whole number from 1 to 16"},
        {"ScrollRate", "fast", "ScrollRate needs a number"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(std::string(c.row) + " <- '" + c.typed + "'");
        std::string const before = Shown(c.row);
        // Without this, the error left by the previous case could pass for this one's.
        ClearStatusMessage();
        Edit(c.row, c.typed);
        EXPECT_EQ(Shown(c.row), before);
        EXPECT_TRUE(GetStatusMessage().isError);
        EXPECT_EQ(GetStatusMessage().text, c.error);
    }
}

TEST_F(SettingsViewTest, EnterOpensTheEditorOnlyWhenTheViewHasTheFocus)
{
    Show();
    // With the focus elsewhere, Enter goes through the real input path as key and text, and must
    // not reach the view.
    m_world.Gui().SetFocus(m_world.Find("CommandHistory"));
    m_world.Input().OnKeyDown(13);
    m_world.Input().OnText("\r");
    m_world.Frame();
    EXPECT_FALSE(View().IsEditing());

    m_world.Gui().SetFocus(&View());
    SendCommandAndFree("Keyboard", "SettingsView", "insert_text", "\r");
    EXPECT_TRUE(View().IsEditing());
    // No row was chosen here, so this is the initial selection, a general setting that has an item
    // to compare with.
    EXPECT_EQ(View().Box().GetText(), Prefs()->FindSetting(View().Selected().c_str())->ToText());
}

// Without the mouse: typed letters find a row, Up and Down step through the rows, and the
// chosen row is scrolled into view; Enter then edits it.
TEST_F(SettingsViewTest, TheKeyboardChoosesTheRowToEdit)
{
    Show();
    // Sends one command per letter, as typing does, so the search has to add the letters up
    // itself.
    auto const type = [](char const *text) {
        for (char const *c = text; *c; ++c)
            SendCommandAndFree("Keyboard", "SettingsView", "insert_text", std::string(1, *c).c_str());
    };
    auto const press = [](char const *command) { SendCommandAndFree("Keyboard", "SettingsView", command, nullptr); };
    type("tabsi");
    EXPECT_EQ(View().Selected(), "TabSize");
    press("CursorDown");
    EXPECT_EQ(View().Selected(), std::string("TabSize.") + m_languages.All()[0]->GetName());
    press("CursorUp");
    // The first Up returns to TabSize, the second goes to the row above it.
    press("CursorUp");
    EXPECT_NE(View().Selected(), "TabSize");
    type("m"); // Up and Down ended the letters typed before
    EXPECT_EQ(View().Selected().substr(0, 4), "Main");
    // Continues the "m" typed before; the final "n" is what separates MainFontName from
    // MainFontSize.
    type("ainfontn");
    EXPECT_EQ(View().Selected(), "MainFontName");
    type("tabsi"); // "mainfontnt" fits no row: "t" starts a search of its own
    for (int frame = 0; frame < 200 && View().GetDisplayedScroll() != View().GetTargetScroll(); ++frame)
        m_world.Frame();
    std::vector<SettingRow> const &rows = View().Rows();
    size_t const index = size_t(std::find_if(rows.begin(), rows.end(), [](SettingRow const &r) {
                                    return r.name == "TabSize";
                                }) - rows.begin());
    EXPECT_GE(View().RowTop(index), View().Top());
    EXPECT_LE(View().RowTop(index) + GuiLineHeight(), View().Top() + View().Height()) << "scrolled into view";

    SendCommandAndFree("Keyboard", "SettingsView", "insert_text", "\r");
    ASSERT_TRUE(View().IsEditing());
    press("CursorDown");
    EXPECT_EQ(View().Selected(), "TabSize") << "the row stays while it is edited";
    View().Box().SetText("6");
    SendCommandAndFree("Keyboard", "SettingsView", "insert_text", "\r");
    EXPECT_EQ(Prefs()->GetInt("TabSize"), 6);
}

TEST_F(SettingsViewTest, ColoursAndFontsTakeEffectAtOnce)
{
    Edit("GuiWindowBackgroundColour", "1,2,3");
    EXPECT_EQ(m_world.Gui().Colours().background, Colour(1, 2, 3));
    // The height is taken as a number before the edit and the font is fetched again afterwards, so
    // the check holds even if the font object is replaced.
    int const before = GetMainFont()->GetCharHeight();
    Edit("MainFontSize", "20");
    EXPECT_GT(GetMainFont()->GetCharHeight(), before);
}

TEST_F(SettingsViewTest, TheFileKeepsItsHandWrittenLinesAndTheEditsAfterARestart)
{
    std::string const path = m_world.Dir().File("local_settings.txt");
    {
        std::ofstream out(path);
        // The lower-case key and the indented comment are there to show that a save changes values
        // without rewriting the user's spelling or layout.
        out << "# written by hand\nTabSize = 2\n\n  # per language\ntabsize.python = 4\n";
    }
    Restart();
    Edit("TabSize", "6");
    Edit("TabSize.Python", "8");
    Edit("TabSize.Makefile", "3");
    ASSERT_TRUE(Prefs()->Save());
    std::string const written = ReadFile(path);
    std::string const kept = "# written by hand\nTabSize = 6\n\n  # per language\ntabsize.python = 8\n";
    // Only the beginning is compared, because TabSize.Makefile had no line in the file and is
    // added to it.
    EXPECT_EQ(written.substr(0, kept.size()), kept);
    EXPECT_NE(written.find("TabSize.Makefile = 3\n"), std::string::npos) << written;

    // The second restart shows that the values come back from the file and not from memory.
    Restart();
    EXPECT_EQ(Shown("TabSize"), "6");
    EXPECT_EQ(Shown("TabSize.Python"), "8");
    EXPECT_EQ(Shown("TabSize.Makefile"), "3");
}

// A step that covers rate * time of the remaining distance passes the target once that product
// exceeds 1: at a product of 2, a glide from 0 to 200 would land on 400. Each frame must therefore
// move forward or stay, and end at or before the target.
TEST_F(SettingsViewTest, TheGlideNeverPassesItsTargetInLongFrames)
{
    Show();
    SendCommandAndFree("Test", "SettingsView", "VScroll", "200");
    double previous = View().GetDisplayedScroll();
    for (int frame = 0; frame < 20; ++frame) {
        m_world.Wait(0.5); // a stalled frame: the unstable rule overshoots here
        m_world.Frame();
        double const shown = View().GetDisplayedScroll();
        EXPECT_GE(shown, previous);
        EXPECT_LE(shown, View().GetTargetScroll());
        previous = shown;
    }
    // Exact equality matters: the loops that wait for a glide compare the two values with !=, so a
    // scroll that only came close would use up all their frames.
    EXPECT_EQ(View().GetDisplayedScroll(), View().GetTargetScroll());
}

} // namespace
