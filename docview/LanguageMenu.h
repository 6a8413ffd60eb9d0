// The menu of syntax languages (View > Language, and the status bar's language): plain
// text, then every language; choosing one sets the current document's language.
#pragma once

class LanguageList;
class Menu;

// Replaces the menu's items with the languages of the list.
void ListLanguagesInMenu(Menu &menu, LanguageList const &languages);

// The menu bar's "Languages" menu filled from the list; nothing when there is none.
void ListLanguagesInLanguageMenu(LanguageList const &languages);
