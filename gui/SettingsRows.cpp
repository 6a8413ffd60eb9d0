/*
 * Lists the settings as rows, gives the text each row shows or edits, and writes edited text back
 * to the PrefsManager. A row is named after its setting, with a dot and the language's name added
 * for a per-language row. A language row without a stored item falls back to the language's
 * built-in value, and "-" stands for following the general one. CommitSettingText checks text
 * against the setting's kind before it writes anything, and takes empty text as a reset.
 */
#include "gui/SettingsRows.h"

#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// The two halves of a row's name, as SplitRow cuts them.
struct RowName {
    std::string base;
    std::string language; // empty for a preference row
};

RowName SplitRow(std::string const &row)
{
    // The first dot divides, so a language's name may hold dots itself: "X.a.b" gives "X" and
    // "a.b".
    size_t const dot = row.find('.');
    if (dot == std::string::npos)
        return {row, ""};
    return {row.substr(0, dot), row.substr(dot + 1)};
}

// The language's built-in value for a row, looked up by the whole dotted name. Gives nullptr when
// the language is not listed or brings no values.
PrefsItem const *LanguageDefault(SettingsLanguages const &languages, RowName const &name, std::string const &row)
{
    for (SettingsLanguage const &language : languages)
        if (strcasecmp(language.name.c_str(), name.language.c_str()) == 0)
            return language.values ? language.values->Get(row.c_str(), nullptr) : nullptr;
    return nullptr;
}

bool SameValue(PrefsItem const &a, PrefsItem const &b)
{
    if (a.GetKind() != b.GetKind())
        return false;
    switch (a.GetKind()) {
    case PrefsKind::Int:
        return a.GetIntValue() == b.GetIntValue();
    case PrefsKind::Float:
        // Floats that differ only by rounding, as after a trip through text, count as equal.
        return std::fabs(a.GetFloatValue() - b.GetFloatValue()) < 0.0001f;
    case PrefsKind::Text:
        break;
    }
    char const *x = a.GetTextValue();
    char const *y = b.GetTextValue();
    // Two null texts are equal, a null and a real one are not; the null test must come before the
    // string_view is made.
    return x == y || (x && y && std::string_view(x) == y);
}

// Why the text cannot be the value of a numeric setting, or empty when it can.
std::string RefusalOf(PrefsItem const &shape, std::string const &name, std::string const &text)
{
    char *end = nullptr;
    // strtod and strtol set errno on failure but never clear it, so an error left from earlier
    // would refuse a good number.
    errno = 0;
    if (shape.GetKind() == PrefsKind::Float) {
        double const value = std::strtod(text.c_str(), &end);
        // Refuses text with no number, anything left over ("12px") and overflow; isfinite adds
        // "inf" and "nan", which strtod accepts.
        if (end == text.c_str() || *end || errno || !std::isfinite(value))
            return name + " needs a number";
        return "";
    }
    // What is neither a float nor an integer setting takes any text.
    auto const *integer = dynamic_cast<PrefsItemInt const *>(&shape);
    if (!integer)
        return "";
    long const value = std::strtol(text.c_str(), &end, 10);
    // The range is tested on the long, before any narrowing to the item's type. "12.5" fails too,
    // since parsing stops at the point.
    if (end == text.c_str() || *end || errno || value < integer->m_minimum || value > integer->m_maximum)
        return name + " takes a whole number from " + std::to_string(integer->m_minimum) + " to " +
               std::to_string(integer->m_maximum);
    return "";
}

// Carries out the commit of an empty text on a row that has a stored item.
SettingCommit Reset(PrefsManager &prefs, SettingsLanguages const &languages, std::string const &row, PrefsItem &item)
{
    RowName const name = SplitRow(row);
    if (!name.language.empty()) {
        PrefsItem const *base = prefs.FindSetting(name.base.c_str());
        // Removing the row would bring the language's built-in value back, so the general value is
        // stored over it instead. Without a built-in value, removal is enough to make the general
        // one apply.
        if (base && LanguageDefault(languages, name, row))
            item.FromText(base->ToText().c_str());
        else
            prefs.RemoveSetting(row.c_str());
        return {true, ""};
    }
    if (item.GetKind() != PrefsKind::Text)
        return {false, RefusalOf(item, row, "")};
    item.FromText(DefaultFontName(row.c_str())); // nullptr: a colour's built-in value
    return {true, ""};
}

} // namespace

std::vector<SettingRow> ListSettingRows(PrefsManager const &prefs, SettingsLanguages const &languages)
{
    std::vector<std::string> names;
    HashTable<PrefsItem *> const &settings = prefs.GetSettings();
    for (int slot = 0; slot < settings.Capacity(); ++slot) {
        char const *key = settings.GetKey(slot);
        // Dotted keys are values stored for one language. They are left out here because their
        // rows come from the language list below.
        if (key && !std::strchr(key, '.'))
            names.emplace_back(key);
    }
    // The table gives its keys in slot order, which means nothing to a reader.
    std::stable_sort(names.begin(), names.end(),
                     [](std::string const &a, std::string const &b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    std::vector<SettingRow> rows;
    for (std::string const &name : names) {
        rows.push_back({name, false});
        // The name came from this same table, so the lookup finds it.
        if (!prefs.FindSetting(name.c_str())->m_perLanguage)
            continue;
        // Each language gets its row whether or not a value is stored for it, so that one can be
        // entered.
        for (SettingsLanguage const &language : languages)
            rows.push_back({name + "." + language.name, true});
    }
    return rows;
}

std::string SettingRowValue(PrefsManager const &prefs, SettingsLanguages const &languages, std::string const &row)
{
    RowName const name = SplitRow(row);
    PrefsItem const *item = prefs.FindSetting(row.c_str());
    if (name.language.empty())
        return item ? item->ToText() : "";
    // Nothing is stored for this language: its built-in value shows, or "-" when it has none.
    if (!item) {
        PrefsItem const *own = LanguageDefault(languages, name, row);
        return own ? own->ToText() : "-";
    }
    PrefsItem const *base = prefs.FindSetting(name.base.c_str());
    // A stored value equal to the general one also reads "-": with a general 4, a stored 4 shows
    // "-" and a stored 8 shows "8".
    return base && SameValue(*item, *base) ? "-" : item->ToText();
}

EffectiveSetting EffectiveSettingValue(PrefsManager const &prefs, SettingsLanguages const &languages,
                                       std::string const &name, std::string const &language)
{
    PrefsItem const *general = prefs.FindSetting(name.c_str());
    if (!general)
        return {};
    auto const listed = std::find_if(languages.begin(), languages.end(), [&](SettingsLanguage const &l) {
        return strcasecmp(l.name.c_str(), language.c_str()) == 0;
    });
    // With no language, an unlisted one, or a setting that does not vary by language, only the
    // general value can apply.
    if (language.empty() || !general->m_perLanguage || listed == languages.end())
        return {general->ToText(), "global"};
    // The store's own lookup decides; the item it gives says where the value comes from.
    PrefsItem const *used = prefs.GetString(name.c_str(), listed->name.c_str(), listed->values);
    std::string const dotted = name + "." + listed->name;
    // Items are compared by address and not by value, so a stored language value is reported as
    // the user's even when it equals the general one.
    if (used == prefs.FindSetting(dotted.c_str()))
        return {used->ToText(), "yours for " + listed->name};
    if (used != general)
        return {used->ToText(), listed->name + "'s own"};
    return {used->ToText(), "global"};
}

// Unlike SettingRowValue this gives only what is stored: the real value where the row shows "-"
// for an equal one, and empty text where the row shows a built-in value.
std::string SettingEditText(PrefsManager const &prefs, std::string const &row)
{
    PrefsItem const *item = prefs.FindSetting(row.c_str());
    return item ? item->ToText() : "";
}

SettingCommit CommitSettingText(PrefsManager &prefs, SettingsLanguages const &languages, std::string const &row,
                                std::string_view text)
{
    // Only leading blanks go. Trailing ones stay part of a text value, and make a number fail its
    // check.
    size_t const start = text.find_first_not_of(" \t");
    std::string const value(start == std::string_view::npos ? std::string_view() : text.substr(start));
    PrefsItem *item = prefs.FindSetting(row.c_str());
    // Blanks alone count as empty. With no stored item there is nothing to reset, and the store is
    // left as it is.
    if (value.empty())
        return item ? Reset(prefs, languages, row, *item) : SettingCommit{};

    // A language row not stored yet borrows the kind and range of its general setting.
    PrefsItem const *shape = item ? item : prefs.FindSetting(SplitRow(row).base.c_str());
    if (!shape)
        return {false, "No setting is named " + row};
    // Checked before an item is added, so refused text leaves no new row in the store.
    if (std::string refusal = RefusalOf(*shape, row, value); !refusal.empty())
        return {false, refusal};
    // Only language rows get here without an item: for a plain row the lookup above repeats the
    // failed one and has already returned.
    if (!item)
        item = prefs.AddPerLanguageSetting(row.c_str());
    if (!item)
        return {false, "No more settings can be added"};
    item->FromText(value.c_str());
    return {true, ""};
}
