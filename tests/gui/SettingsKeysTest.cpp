// The settings view from the keyboard, with the shipped keys: Up and Down walk the rows,
// typed letters find the row whose name begins with them and scroll it into sight, and
// Enter edits it, so that a setting is changed without the mouse.
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/TestDocView.h"
#include "tests/support/BuildPaths.h"

#include "bindings/KeyboardShortcuts.h"
#include "gui/SettingsRows.h"
#include "gui/SettingsView.h"
#include "settings/PrefsManager.h"
#include "syntax/LanguageList.h"

#include <gtest/gtest.h>

namespace {

constexpr int kUp = 38, kDown = 40;

class SettingsKeys : public testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        ASSERT_TRUE(m_shortcuts.LoadFile(std::string(PLINKET_DATA_DIR) + "/config_keys.txt", reason)) << reason;
        m_languages.Load(std::string(PLINKET_DATA_DIR) + "/syntax", Service<PrefsManager>::Get());
        SettingsLanguages listed;
        for (auto const &language : m_languages.All())
            listed.push_back({language->GetName(), &language->GetSettings()});
        View().SetLanguages(listed);
        m_world.Gui().Show("SettingsView");
        m_world.Gui().SetFocus(&View());
        m_world.Frame();
    }
    SettingsView &View() { return *m_world.Find<SettingsView>("SettingsView"); }
    // The selected row lies inside the view once the scroll has glided there.
    bool SelectedRowIsInSight()
    {
        for (int frame = 0; frame < 300 && View().GetDisplayedScroll() != View().GetTargetScroll(); ++frame)
            m_world.Frame();
        std::vector<SettingRow> const &rows = View().Rows();
        for (size_t index = 0; index < rows.size(); ++index)
            if (rows[index].name == View().Selected())
                return View().RowTop(index) >= View().Top() &&
                       View().RowTop(index) + GuiLineHeight() <= View().Top() + View().Height();
        return false;
    }

    KeyboardShortcuts m_shortcuts;
    ScopedService<KeyboardShortcuts> m_installed{m_shortcuts};
    GuiWorld m_world;
    LanguageList m_languages;
};

TEST_F(SettingsKeys, UpAndDownWalkTheRowsWithinTheList)
{
    std::vector<SettingRow> const &rows = View().Rows();
    ASSERT_GT(rows.size(), 3u);
    PressKey(m_world, {}, kDown);
    PressKey(m_world, {}, kDown);
    EXPECT_EQ(View().Selected(), rows[2].name);
    PressKey(m_world, {}, kUp);
    PressKey(m_world, {}, kUp);
    PressKey(m_world, {}, kUp);
    EXPECT_EQ(View().Selected(), rows[0].name) << "the first row stays selected";
    EXPECT_FALSE(View().IsEditing());
}

TEST_F(SettingsKeys, TypedLettersFindTheRowAndEnterEditsIt)
{
    struct Case {
        char const *typed;
        char const *selected;
    } const cases[] = {
        {"tabs", "TabsAsSpaces"},        // the first name in order that begins so
        {"i", "TabSize"},                // the letters add up
        {"guiw", "GuiWindowBackgroundColour"}, // no name begins "tabsig": the search starts again
        {"zzz", "GuiWindowBackgroundColour"},  // nothing begins so: the selection stays
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.typed);
        TypeText(m_world, c.typed);
        EXPECT_EQ(View().Selected(), c.selected);
        EXPECT_TRUE(SelectedRowIsInSight());
    }

    TypeText(m_world, "tabsi");
    ASSERT_EQ(View().Selected(), "TabSize");
    TypeText(m_world, "\r"); // Enter, as the window delivers it
    ASSERT_TRUE(View().IsEditing());
    TypeText(m_world, "8");
    TypeText(m_world, "\r");
    EXPECT_FALSE(View().IsEditing());
    EXPECT_EQ(Service<PrefsManager>::Get()->GetInt("TabSize"), 8);

    // While editing, Up brings back the value typed before, as in every edit box.
    TypeText(m_world, "\r");
    TypeText(m_world, "5");
    PressKey(m_world, {}, kUp);
    EXPECT_EQ(View().Box().GetText(), "8");
    EXPECT_EQ(View().Selected(), "TabSize");
}

} // namespace
