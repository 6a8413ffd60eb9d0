// The document's seams to other subsystems: per-language settings, the choice of a
// language for a file name, and the frame loop's clean-up of undo groups left open.
//
// The document only needs a few integer settings ("TabSize", "TabsAsSpaces",
// "TrimTrailingSpace", "ConvertTabsToSpacesOnSave", "RemoveTrailingSpaceOnSave") looked up
// for its language at the moment of use. Start-up installs a lookup backed by the
// preferences; until then (and in tests) the built-in defaults answer.
#pragma once

#include <functional>
#include <string>

class HighlighterLanguage;

// Returns the integer setting for the language (nullptr: no language).
using DocumentSettingLookup = std::function<int(char const *name, HighlighterLanguage const *language)>;
// Chooses the language for a full path by its file name; nullptr for none.
using LanguageChooser = std::function<HighlighterLanguage *(std::string const &path)>;

// Installs the lookups; an empty function restores the default.
void SetDocumentSettingLookup(DocumentSettingLookup lookup);
void SetLanguageChooser(LanguageChooser chooser);

int GetDocumentSetting(char const *name, HighlighterLanguage const *language);
HighlighterLanguage *ChooseLanguageForPath(std::string const &path);

// Closes the undo groups that "StartUndoGroup" commands left open in every live document
// (a script that raised between its start and its end, a key bound to the start). The
// frame loop calls it once the posted commands have run; groups the program opened for
// its own edits are left alone (document/LiveDocuments.cpp).
void CloseCommandUndoGroupsLeftOpen();

// The built-in default of a document setting (0 for names it does not know).
int DefaultDocumentSetting(char const *name);

// The clean-up a save applies, read from the settings for one language.
struct DocumentSaveOptions {
    bool removeTrailingSpace = false;
    bool convertTabsToSpaces = false;
    int tabSize = 4;

    static DocumentSaveOptions ForLanguage(HighlighterLanguage const *language);
};
