// What the settings view lists and how an edit of one row changes the settings store: the
// preferences sorted by name, each per-language one followed by a row for every syntax
// language ("TabSize.python"), their value texts, and committing a typed value.
#pragma once

#include "foundation/HashTable.h"

#include <string>
#include <string_view>
#include <vector>

class PrefsItem;
class PrefsManager;

// A syntax language as the settings view sees it: its name and its own values of
// per-language settings, keyed by dotted name ("TabSize.Makefile"). The table belongs to
// the language, which outlives the view.
struct SettingsLanguage {
    std::string name;
    HashTable<PrefsItem *> const *values = nullptr;
};
using SettingsLanguages = std::vector<SettingsLanguage>;

struct SettingRow {
    std::string name; // a preference name, or preference + "." + language name
    bool languageRow = false;
};

// The rows: every undotted preference of the store, sorted without regard to case, and
// under each one that may be set per language a row per language.
std::vector<SettingRow> ListSettingRows(PrefsManager const &prefs, SettingsLanguages const &languages);

// The value shown in a row. A language row shows "-" when it has no value of its own, or
// one equal to the general value; the language's own default otherwise counts as its value.
std::string SettingRowValue(PrefsManager const &prefs, SettingsLanguages const &languages, std::string const &row);

// What a preference row's setting is for a document of the language (empty: plain text),
// as the document reads it: the user's value for the language, else the language's own,
// else the general value; and where that value comes from.
struct EffectiveSetting {
    std::string value;
    std::string source; // "yours for <language>", "<language>'s own" or "global"
};
EffectiveSetting EffectiveSettingValue(PrefsManager const &prefs, SettingsLanguages const &languages,
                                       std::string const &name, std::string const &language);

// The text an edit of the row starts with: the row's own value, or empty.
std::string SettingEditText(PrefsManager const &prefs, std::string const &row);

struct SettingCommit {
    bool changed = false; // the store was changed
    std::string error;    // why the text was refused (nothing was changed then)
};

// Stores typed text (leading blanks dropped) as the row's value. Empty text resets: a
// language row to the language's own default, else it is removed; a font name to the
// default font; a colour to the built-in colour; a number is refused. A number outside its
// setting's limits, or text that is not a number for a numeric setting, is refused.
SettingCommit CommitSettingText(PrefsManager &prefs, SettingsLanguages const &languages, std::string const &row,
                                std::string_view text);
