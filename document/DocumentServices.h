// What the document needs from the settings and the languages, and the frame loop's
// clean-up of undo groups left open. The settings: a few integer settings
// ("TabSize", "TabsAsSpaces", "TrimTrailingSpace", "AutoClosePairs", "ConvertTabsToSpacesOnSave",
// "RemoveTrailingSpaceOnSave", "InsertFinalNewlineOnSave") looked up for its language at the moment of use, and the
// choice of a language for a file name. Without the settings or language services (tests)
// the built-in defaults answer and no language is chosen.
#pragma once

#include <string>

class Document;
class HighlighterLanguage;

// The integer setting for the language (nullptr: no language).
int GetDocumentSetting(char const *name, HighlighterLanguage const *language);
// The language for a full path by its file name; nullptr for none.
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
    bool insertFinalNewline = false;
    int tabSize = 4;

    static DocumentSaveOptions ForLanguage(HighlighterLanguage const *language);
    // The document's own settings over its language's.
    static DocumentSaveOptions ForDocument(Document const &document);
};
