#include "document/DocumentServices.h"

#include <strings.h>
#include <utility>

namespace {

DocumentSettingLookup &SettingLookup()
{
    static DocumentSettingLookup lookup;
    return lookup;
}

LanguageChooser &Chooser()
{
    static LanguageChooser chooser;
    return chooser;
}

struct DefaultSetting {
    char const *name;
    int value;
};

// The preferences' registered defaults for the settings documents read.
constexpr DefaultSetting kDefaults[] = {
    {"TabSize", 4},
    {"TabsAsSpaces", 1},
    {"TrimTrailingSpace", 1},
    {"ConvertTabsToSpacesOnSave", 0},
    {"RemoveTrailingSpaceOnSave", 0},
};

} // namespace

void SetDocumentSettingLookup(DocumentSettingLookup lookup)
{
    SettingLookup() = std::move(lookup);
}

void SetLanguageChooser(LanguageChooser chooser)
{
    Chooser() = std::move(chooser);
}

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
    if (SettingLookup())
        return SettingLookup()(name, language);
    return DefaultDocumentSetting(name);
}

HighlighterLanguage *ChooseLanguageForPath(std::string const &path)
{
    return Chooser() ? Chooser()(path) : nullptr;
}

DocumentSaveOptions DocumentSaveOptions::ForLanguage(HighlighterLanguage const *language)
{
    DocumentSaveOptions options;
    options.removeTrailingSpace = GetDocumentSetting("RemoveTrailingSpaceOnSave", language) != 0;
    options.convertTabsToSpaces = GetDocumentSetting("ConvertTabsToSpacesOnSave", language) != 0;
    options.tabSize = GetDocumentSetting("TabSize", language);
    return options;
}
