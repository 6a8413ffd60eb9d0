/*
 * Builds language menus whose items all carry the same object and command and differ only in label
 * and argument. Plain text is the one entry whose argument, "none", isn't its label.
 */
#include "docview/LanguageMenu.h"

#include "gui/Menu.h"
#include "gui/MenuBar.h"
#include "gui/StatusBar.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LanguageList.h"

#include <string>

namespace {

MenuItem LanguageItem(std::string label, std::string argument)
{
    MenuItem item;
    item.label = std::move(label);
    item.object = "CurrentDoc";
    item.command = "SetHighlighter";
    item.argument = std::move(argument);
    return item;
}

} // namespace

void ListLanguagesInMenu(Menu &menu, LanguageList const &languages)
{
    // Emptying the menu first lets it be filled repeatedly without doubled entries, and keeps
    // plain text at the top.
    menu.TruncateItems(0);
    menu.AddItem(LanguageItem("Plain text", "none"));
    for (auto const &language : languages.All())
        menu.AddItem(LanguageItem(language->GetName(), language->GetName()));
}

void ListLanguagesInLanguageMenu(LanguageList const &languages)
{
    MenuBar *bar = FindMenuBar();
    if (Menu *menu = bar ? bar->FindSubmenu(kLanguagesMenu) : nullptr) {
        ListLanguagesInMenu(*menu, languages);
        bar->SetRect(bar->Left(), bar->Top(), bar->Width(), bar->Height()); // the popups laid out again
    }
}
