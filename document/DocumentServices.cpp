/*
 * Looks up integer settings, picks the language for a path and packs the save settings into the
 * options that Document::SaveWithCleanUp acts on. A lookup by language hands over the built-in
 * default from a fixed table along with the name. Save options come either from a language alone
 * or from a document, which answers through its own getters. For the on/off options any nonzero
 * value counts as on.
 */
#include "document/DocumentServices.h"

#include "document/Document.h"
#include "foundation/Service.h"
#include "syntax/LanguageList.h"
#include "syntax/LanguageSettings.h"

#include <strings.h>

namespace {

struct DefaultSetting {
    char const *name;
    int value;
};

// The preferences' registered defaults for the settings documents read.
constexpr DefaultSetting kDefaults[] = {
    {"TabSize", 4},
    {"TabsAsSpaces", 1},
    {"TrimTrailingSpace", 1},
    {"AutoClosePairs", 1},
    {"ConvertTabsToSpacesOnSave", 0},
    {"RemoveTrailingSpaceOnSave", 0},
    {"InsertFinalNewlineOnSave", 0},
};

} // namespace

// Names match regardless of case, so "tabsize" gives 4. An unlisted name gives 0, which reads as
// off for a switch.
int DefaultDocumentSetting(char const *name)
{
    for (DefaultSetting const &setting : kDefaults) {
        if (strcasecmp(setting.name, name) == 0)
            return setting.value;
    }
    return 0;
}

int GetDocumentSetting(char const *name, HighlighterLanguage const *language)
{
    return GetLanguageSettingInt(name, language, DefaultDocumentSetting(name));
}

// The result is null while no language list is registered as a service, so callers must accept a
// null language.
HighlighterLanguage *ChooseLanguageForPath(std::string const &path)
{
    LanguageList const *languages = Service<LanguageList>::Get();
    return languages ? languages->ForPath(path) : nullptr;
}

DocumentSaveOptions DocumentSaveOptions::ForLanguage(HighlighterLanguage const *language)
{
    DocumentSaveOptions options;
    options.removeTrailingSpace = GetDocumentSetting("RemoveTrailingSpaceOnSave", language) != 0;
    options.convertTabsToSpaces = GetDocumentSetting("ConvertTabsToSpacesOnSave", language) != 0;
    options.insertFinalNewline = GetDocumentSetting("InsertFinalNewlineOnSave", language) != 0;
    options.tabSize = GetDocumentSetting("TabSize", language);
    return options;
}

DocumentSaveOptions DocumentSaveOptions::ForDocument(Document const &document)
{
    DocumentSaveOptions options;
    options.removeTrailingSpace = document.GetSetting("RemoveTrailingSpaceOnSave") != 0;
    options.convertTabsToSpaces = document.GetSetting("ConvertTabsToSpacesOnSave") != 0;
    options.insertFinalNewline = document.GetSetting("InsertFinalNewlineOnSave") != 0;
    options.tabSize = document.GetTabSize();
    return options;
}
