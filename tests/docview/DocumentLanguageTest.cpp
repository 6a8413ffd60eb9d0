// The current document's language on the status bar, and choosing another from it or from
// View > Language: the shipped languages over a real file.
#include "tests/docview/DocViewTestSupport.h"

#include "docview/LanguageMenu.h"
#include "foundation/Service.h"
#include "gui/Menu.h"
#include "gui/MenuBar.h"
#include "gui/MenuFile.h"
#include "gui/SettingsRows.h"
#include "gui/SettingsView.h"
#include "gui/StatusBar.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LanguageList.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens a small Python file in a test view, with the languages and menus loaded from the data
// folder, and checks that the status bar, the languages menu and the settings view agree on the
// document's language. The tests change the language or a setting in one of these places and read
// the result back through the view's status or the settings view's text. Values set in
// PrefsManager stay in force for the later steps of a test.
class DocumentLanguage : public testing::Test {
protected:
    // The members are made before this body runs, so the view and the installed list exist
    // already. The languages are loaded before the menu is filled from them and before scan.py is
    // opened, because its language has to be found among them.
    DocumentLanguage()
    {
        m_languages.Load(std::string(PLINKET_DATA_DIR) + "/syntax", Service<PrefsManager>::Get());
        LoadMenus(*FindMenuBar(), std::string(PLINKET_DATA_DIR) + "/config_menus.txt");
        ListLanguagesInLanguageMenu(m_languages);
        EXPECT_TRUE(m_view.Open(m_files.Write("scan.py", "def scan_once(text):\n    return text\n")));
        m_view.Frame();
    }

    std::string Language() { return m_view.View().GetDocumentStatus().language; }
    Menu *LanguagesMenu() { return FindMenuBar() ? FindMenuBar()->FindSubmenu(kLanguagesMenu) : nullptr; }
    // Gives the index of the first item with exactly this label, or -1 when there is none; the
    // tests check for that before they use the index.
    int ItemNamed(Menu const &menu, std::string const &label)
    {
        for (size_t i = 0; i < menu.Items().size(); ++i)
            if (menu.Items()[i].label == label)
                return int(i);
        return -1;
    }

    TempDir m_files;
    ViewWorld m_view;
    LanguageList m_languages;
    // Declared after m_languages, so it is made after the list and destroyed before it: the
    // service does not outlast the list it was given.
    ScopedService<LanguageList> m_installed{m_languages};
};

TEST_F(DocumentLanguage, TheStatusBarNamesTheLanguageAndAClickOnItChangesIt)
{
    EXPECT_EQ(Language(), "Python");
    DocumentStatus const status = m_view.View().GetDocumentStatus();
    EXPECT_EQ(DocumentStatusItems(status)[kLanguageItem], "Python");

    Widget *bar = m_view.World().Find("StatusBar");
    ASSERT_NE(bar, nullptr);
    std::vector<PlacedStatusItem> const placed = PlaceDocumentStatusItems(status, GetPropFont(), bar->Left() + bar->Width() - 1);
    ASSERT_GT(placed.size(), kLanguageItem);
    // A click beside the name opens nothing; on it, the menu of languages.
    m_view.World().Click(placed[kLanguageItem].right + 10, bar->Top() + bar->Height() / 2);
    EXPECT_EQ(FindMenuBar()->GetContextMenu(), nullptr);
    m_view.World().Click((placed[kLanguageItem].left + placed[kLanguageItem].right) / 2, bar->Top() + bar->Height() / 2);
    Menu *menu = LanguagesMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(FindMenuBar()->GetContextMenu(), menu);

    struct Case {
        char const *item;
        char const *language; // as the status bar names it
    } const cases[] = {{"Cpp", "Cpp"}, {"Plain text", ""}, {"Python", "Python"}};
    // Each choice differs from the language in use (Python to Cpp, to none, back to Python), so a
    // choice that did nothing would fail.
    for (Case const &c : cases) {
        int const index = ItemNamed(*menu, c.item);
        ASSERT_GE(index, 0) << c.item;
        menu->Choose(index);
        m_view.Frame();
        EXPECT_EQ(Language(), c.language) << c.item;
        EXPECT_EQ(DocumentStatusItems(m_view.View().GetDocumentStatus())[kLanguageItem],
                  *c.language ? c.language : "Plain text");
    }
}

TEST_F(DocumentLanguage, TheSettingsViewShowsWhatTheCurrentDocumentUses)
{
    auto *settings = m_view.World().Find<SettingsView>("SettingsView");
    ASSERT_NE(settings, nullptr);
    SettingsLanguages listed;
    for (auto const &language : m_languages.All())
        listed.push_back({language->GetName(), &language->GetSettings()});
    settings->SetLanguages(listed);
    auto shown = [&](char const *name) { return settings->EffectiveText(SettingRow{name, false}); };
    EXPECT_EQ(shown("TabSize"), "this document: 4 (global)");
    EXPECT_EQ(shown("TabSize.Python"), "") << "language rows show their own value only";
    EXPECT_EQ(shown("MainFontSize"), "") << "not a per-language setting";
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    prefs.SetInt("TabSize", 8);
    EXPECT_EQ(shown("TabSize"), "this document: 8 (global)");
    ASSERT_TRUE(m_view.Open(m_files.Write("ci.yml", "a:\n  b: 1\n")));
    EXPECT_EQ(shown("TabSize"), "this document: 2 (YAML's own)");
    // The user's value for YAML beats the language's own 2, which in turn beat the global 8 set
    // above.
    prefs.AddPerLanguageSetting("TabSize.YAML")->FromText("6");
    EXPECT_EQ(shown("TabSize"), "this document: 6 (yours for YAML)");
    // The view uses the value shown.
    m_view.SetText("\tx");
    EXPECT_EQ(m_view.View().GetDocumentStatus().language, "YAML");
    // The cursor stands after the one tab, so its visual column is the tab's width: 6 with the
    // user's value, where YAML's own would give 2.
    m_view.Doc().SetCursor(1, 0, false);
    EXPECT_EQ(m_view.View().GetDocumentStatus().visualColumn, 6);
    // A .editorconfig beside the file comes first.
    m_files.Write(".editorconfig", "[*.yml]\nindent_size = 3\n");
    // The .editorconfig is written before this file is opened. Its 3 beats the user's 6 for YAML,
    // while TabsAsSpaces, which it does not name, stays global.
    ASSERT_TRUE(m_view.Open(m_files.Write("deploy.yml", "a: 1\n")));
    EXPECT_EQ(shown("TabSize"), "this document: 3 (.editorconfig)");
    EXPECT_EQ(shown("TabsAsSpaces"), "this document: 1 (global)");
}

TEST_F(DocumentLanguage, ViewLanguageListsPlainTextAndEveryLanguage)
{
    Menu *view = FindMenuBar()->FindMenu("View");
    ASSERT_NE(view, nullptr);
    int const item = ItemNamed(*view, "Language");
    ASSERT_GE(item, 0);
    ASSERT_EQ(view->Items()[size_t(item)].submenu, LanguagesMenu());
    Menu const &menu = *LanguagesMenu();
    // "Plain text" takes item 0 and adds one to the count, so the languages are expected from
    // index 1 on.
    ASSERT_EQ(menu.Items().size(), m_languages.All().size() + 1);
    EXPECT_EQ(menu.Items()[0].label, "Plain text");
    for (auto const &language : m_languages.All())
        EXPECT_GE(ItemNamed(menu, language->GetName()), 1) << language->GetName();
    // Filled again (the list is read once more), it holds each language once.
    ListLanguagesInLanguageMenu(m_languages);
    EXPECT_EQ(LanguagesMenu()->Items().size(), m_languages.All().size() + 1);
}

} // namespace
