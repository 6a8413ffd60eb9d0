/*
 * Keeps a table of named settings, reads a text file over their defaults and merges the result
 * back into that file. Defaults are registered first; Load then parses the file into the table and
 * keeps its lines, its bytes and a snapshot of the values. Save compares the file with those
 * bytes, takes in what another process wrote, and builds the new contents from the kept lines plus
 * the settings no line named. Lookups and changes work on the table alone, so nothing reaches the
 * file before Save.
 */
#include "settings/PrefsManager.h"

#include "commands/CommandArguments.h"
#include "commands/CommandSender.h"
#include "foundation/Diagnostics.h"
#include "foundation/FileRewriter.h"
#include "settings/SettingsLine.h"
#include "settings/SettingsText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Beyond this many warnings in one load the rest are counted, not shown one by one, so
// that a damaged file cannot bury the start-up under message boxes.
constexpr int kMaxLoadWarnings = 10;

// Well below the table's own limit, so that a hostile file cannot make it fatal.
constexpr int kMaxSettings = 16384;

std::string Lower(std::string text)
{
    // The cast matters: tolower is undefined for a negative char other than EOF, which bytes above
    // 127 are where char is signed.
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsDotted(std::string const &name)
{
    return name.find('.') != std::string::npos;
}

} // namespace

PrefsManager::PrefsManager() : CommandReceiver("LocalSettings")
{
    RegisterCommandReceiver(this);
}

PrefsManager::~PrefsManager()
{
    // Withdrawn first, while the table is still whole, so that no command is directed at deleted
    // items.
    UnregisterCommandReceiver(this);
    // The table stores plain pointers, so the items are deleted here. An empty slot has a null key
    // and is skipped.
    for (int slot = 0; slot < m_settings.Capacity(); ++slot)
        if (m_settings.GetKey(slot))
            delete m_settings.GetValue(slot);
}

// Marks the item as registered, which is what lets Save write it under a plain, undotted name. A
// second registration of a name is a program error.
void PrefsManager::Register(char const *name, std::unique_ptr<PrefsItem> item)
{
    ReleaseAssert(FindSetting(name) == nullptr, "Setting '%s' registered twice", name);
    item->m_registered = true;
    Add(name, std::move(item));
}

// Hands ownership to the table. The name must not be in it yet: each caller looks it up with
// FindSetting first.
PrefsItem *PrefsManager::Add(char const *name, std::unique_ptr<PrefsItem> item)
{
    PrefsItem *added = item.release();
    m_settings.Insert(name, added);
    return added;
}

void PrefsManager::RegisterIntSetting(char const *name, int value, int minimum, int maximum, bool perLanguage)
{
    auto item = std::make_unique<PrefsItemInt>(value, minimum, maximum);
    item->m_perLanguage = perLanguage;
    Register(name, std::move(item));
}

void PrefsManager::RegisterFloatSetting(char const *name, float value)
{
    Register(name, std::make_unique<PrefsItemFloat>(value));
}

void PrefsManager::RegisterStringSetting(char const *name, char const *value)
{
    Register(name, std::make_unique<PrefsItemString>(value));
}

// ---------------------------------------------------------------- reading

void PrefsManager::Load(std::string const &path)
{
    m_filePath = path;
    m_lines.clear();
    m_bytesAsRead.clear();
    m_readFailed = false;
    m_loadWarnings = 0;

    std::string bytes;
    std::string error;
    switch (ReadUserFile(path, bytes, error)) {
    case ReadFileResult::Missing:
        // The defaults count as the values read, so if another instance creates the file before
        // Save, its values replace the defaults this run left alone.
        RememberValuesAsRead();
        return;
    case ReadFileResult::Failed:
        // Makes Save refuse, since rewriting would lose contents that were never seen.
        m_readFailed = true;
        ReleaseWarning(false, "Couldn't read the local settings file %s: %s\nIt will not be rewritten.",
                       path.c_str(), error.c_str());
        return;
    case ReadFileResult::Read:
        break;
    }
    m_lines = SplitLinesKeepingBreaks(bytes);
    // Lines apply in file order, so the last of several lines for one name wins. Save then writes
    // that value at the first of them and drops the others.
    for (std::string const &line : m_lines)
        ParseLine(WithoutLineBreak(line));
    // With 13 problem lines, Warn shows 10 and this reports 3 more.
    if (m_loadWarnings > kMaxLoadWarnings)
        ReleaseWarning(false, "Local settings file contained %d more lines with problems.",
                       m_loadWarnings - kMaxLoadWarnings);
    m_bytesAsRead = std::move(bytes);
    RememberValuesAsRead();
}

void PrefsManager::RememberValuesAsRead()
{
    // Values are kept as text, the form in which they are compared with the items later. Sorting
    // is needed by the binary search in ChangedThisRun.
    m_valuesAsRead.clear();
    for (int slot = 0; slot < m_settings.Capacity(); ++slot)
        if (char const *name = m_settings.GetKey(slot))
            m_valuesAsRead.emplace_back(name, m_settings.GetValue(slot)->ToText());
    std::sort(m_valuesAsRead.begin(), m_valuesAsRead.end());
}

bool PrefsManager::ChangedThisRun(std::string const &name, PrefsItem const &item) const
{
    // Pairs order by name first, so searching with an empty value lands on the entry of that name
    // if there is one. A name missing from the snapshot was added during this run and counts as
    // changed, so its value stands against the file's.
    auto const found = std::lower_bound(m_valuesAsRead.begin(), m_valuesAsRead.end(), std::make_pair(name, std::string()));
    return found == m_valuesAsRead.end() || found->first != name || found->second != item.ToText();
}

// If 4 was read and the file now says 8, an untouched setting becomes 8, while one set to 6 in
// this run stays 6 and is written over the 8. The lines are replaced in full, so the other
// writer's comments and order are kept as well.
void PrefsManager::TakeInOtherWriters(std::string const &bytesOnDisk)
{
    m_lines = SplitLinesKeepingBreaks(bytesOnDisk);
    for (std::string const &line : m_lines) {
        SettingsLine const parsed = ParseSettingsLine(WithoutLineBreak(line));
        // A removed name is passed over, or the line still in the file would bring the setting
        // back.
        if (parsed.kind != SettingsLine::Kind::Setting || WasRemoved(parsed.name))
            continue;
        if (PrefsItem *item = FindSetting(parsed.name.c_str())) {
            if (item->ToText() != parsed.value &&
                !ChangedThisRun(m_settings.GetKey(m_settings.Find(parsed.name.c_str())), *item))
                item->FromText(parsed.value.c_str());
        } else if (IsDotted(parsed.name)) {
            // A per-language value only the other writer has.
            if (PrefsItem *added = AddPerLanguageSetting(parsed.name.c_str()))
                added->FromText(parsed.value.c_str());
        }
    }
}

void PrefsManager::Warn(char const *what, std::string_view line)
{
    // Counts past the limit as well, because Load reports the surplus from the same counter.
    if (++m_loadWarnings > kMaxLoadWarnings)
        return;
    ReleaseWarning(false, "%s%.*s", what, static_cast<int>(line.size()), line.data());
}

void PrefsManager::ParseLine(std::string_view line)
{
    SettingsLine const parsed = ParseSettingsLine(line);
    if (parsed.kind == SettingsLine::Kind::Comment)
        return;
    if (parsed.kind == SettingsLine::Kind::Bad) {
        Warn("Local settings file contained bad line:\n", line);
        return;
    }
    char const *name = parsed.name.c_str();
    if (IsDotted(parsed.name)) {
        // Returns the existing item when the name is already there, so a repeated line just sets
        // it again. Null means no base setting or a full table; either way the line stays in
        // m_lines and Save keeps it.
        PrefsItem *item = AddPerLanguageSetting(name);
        if (!item) {
            Warn("Local settings file contains an unrecognized setting:", line);
            return;
        }
        if (!item->FromText(parsed.value.c_str()))
            Warn("Local settings file contained out of range value:", line);
        return;
    }
    PrefsItem *item = FindSetting(name);
    if (!item) {
        Warn("Local settings file contains an unrecognized setting:", line);
        return;
    }
    item->FromText(parsed.value.c_str()); // a plain setting out of range is clamped silently
}

// ---------------------------------------------------------------- writing

bool PrefsManager::IsWrittenToFile(PrefsItem const &item, std::string const &name)
{
    // What this leaves out is a plain name that SetInt created: it lasts for this run only.
    return item.m_registered || IsDotted(name);
}

bool PrefsManager::WasRemoved(std::string const &name) const
{
    // RemoveSetting stores names in lower case, so the name is lowered before comparing.
    return std::find(m_removed.begin(), m_removed.end(), Lower(name)) != m_removed.end();
}

bool PrefsManager::Save(std::string *error)
{
    auto fail = [&](std::string const &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_filePath.empty())
        return fail("no settings file was read");
    if (m_readFailed)
        return fail("the settings file could not be read, so it is left as it is");
    std::string onDisk;
    std::string readError;
    // Read again at each Save: the bytes show whether anyone else wrote the file, and later
    // whether a rewrite is needed at all.
    bool const exists = ReadUserFile(m_filePath, onDisk, readError) == ReadFileResult::Read;
    if (exists && onDisk != m_bytesAsRead)
        TakeInOtherWriters(onDisk);

    // The marks belong to one pass. They reveal duplicate lines, and afterwards the settings that
    // no line has named.
    for (int slot = 0; slot < m_settings.Capacity(); ++slot)
        if (m_settings.GetKey(slot))
            m_settings.GetValue(slot)->m_written = false;

    std::string contents;
    auto writeSetting = [&](std::string const &name, PrefsItem &item) {
        contents += name;
        contents += " = ";
        contents += item.ToText();
        contents += '\n';
        item.m_written = true;
    };
    auto keepLine = [&](std::string const &line) {
        contents += line;
        // The file's last line may lack a break; without one, the next setting would be joined
        // onto it.
        if (line.empty() || line.back() != '\n')
            contents += '\n';
    };

    for (std::string const &line : m_lines) {
        SettingsLine const parsed = ParseSettingsLine(WithoutLineBreak(line));
        if (parsed.kind != SettingsLine::Kind::Setting) {
            keepLine(line); // comments, blank lines, and bad lines for the user to mend
            continue;
        }
        // Each setting line is either rewritten with the current value, kept as it was, or dropped
        // because it is a duplicate or names a removed setting.
        PrefsItem *item = FindSetting(parsed.name.c_str());
        if (!item) {
            // A name we do not know is the user's: keep it, unless the setting was removed.
            if (!WasRemoved(parsed.name))
                keepLine(line);
            continue;
        }
        if (item->m_written)
            continue; // a duplicate: the first line carries the current value
        // A plain name that only SetInt made is not written, so the line in the file keeps its own
        // value.
        if (IsWrittenToFile(*item, parsed.name))
            writeSetting(parsed.name, *item); // spelled as in the line
        else
            keepLine(line);
    }
    // Appends the settings without a line, such as registered ones on a first run or per-language
    // ones added since the file was read.
    for (int slot = 0; slot < m_settings.Capacity(); ++slot) {
        char const *name = m_settings.GetKey(slot);
        if (!name)
            continue;
        PrefsItem *item = m_settings.GetValue(slot);
        if (!item->m_written && IsWrittenToFile(*item, name))
            writeSetting(name, *item);
    }

    if (exists && contents == onDisk)
        return true;
    std::string why;
    if (!ReplaceFile(m_filePath, contents, &why))
        return fail(why);
    // Moves the baseline only after a successful write. From here on, the values just saved count
    // as read, and a later Save lets another writer's newer values replace them.
    m_bytesAsRead = contents;
    RememberValuesAsRead();
    return true;
}

// ---------------------------------------------------------------- lookups

PrefsItem *PrefsManager::FindSetting(char const *name) const
{
    if (!name)
        return nullptr;
    // A negative slot means the name is not in the table.
    int const slot = m_settings.Find(name);
    return slot < 0 ? nullptr : m_settings.GetValue(slot);
}

PrefsItem *PrefsManager::GetString(char const *name, char const *languageName,
                                   HashTable<PrefsItem *> const *languageValues) const
{
    if (languageName) {
        // For "TabSize" and "python" this looks for "TabSize.python". name must not be null when a
        // language is given, as a string is built from it.
        std::string const dotted = std::string(name) + "." + languageName;
        if (PrefsItem *item = FindSetting(dotted.c_str()))
            return item;
        if (languageValues)
            if (PrefsItem *item = languageValues->Get(dotted.c_str(), nullptr))
                return item;
    }
    PrefsItem *item = FindSetting(name);
    ReleaseAssert(item != nullptr, "PrefsManager::GetString: '%s' not found", name);
    return item;
}

int PrefsManager::GetInt(char const *name, char const *languageName,
                         HashTable<PrefsItem *> const *languageValues) const
{
    PrefsItem const *item = GetString(name, languageName, languageValues);
    return item ? item->GetIntValue() : 0;
}

char const *PrefsManager::GetStringValue(char const *name) const
{
    PrefsItem const *item = GetString(name);
    return item ? item->GetTextValue() : nullptr;
}

float PrefsManager::GetScrollRate() const
{
    PrefsItem const *item = GetString("ScrollRate");
    return item ? item->GetFloatValue() : 1.0f;
}

int PrefsManager::GetWheelScrollLines() const
{
    PrefsItem const *item = GetString("WheelScrollLines");
    return item ? item->GetIntValue() : kDefaultWheelScrollLines;
}

// ---------------------------------------------------------------- changes

bool PrefsManager::SetInt(char const *name, int value)
{
    PrefsItem *item = FindSetting(name);
    if (!item) {
        // A null name also arrives here, because FindSetting finds nothing for it.
        if (!name || m_settings.Size() >= kMaxSettings)
            return false;
        Add(name, std::make_unique<PrefsItemInt>(value, 0, 0));
        return true;
    }
    switch (item->GetKind()) {
    case PrefsKind::Int:
        // Stored directly, past the item's limits.
        static_cast<PrefsItemInt *>(item)->m_value = value;
        return true;
    case PrefsKind::Float:
        static_cast<PrefsItemFloat *>(item)->m_value = static_cast<float>(value);
        return true;
    case PrefsKind::Text:
        break;
    }
    return false;
}

std::unique_ptr<PrefsItem> PrefsManager::MakePerLanguageItem(char const *dottedName) const
{
    // The first dot splits the name, so a language part may contain further dots.
    char const *dot = dottedName ? std::strchr(dottedName, '.') : nullptr;
    if (!dot)
        return nullptr;
    std::string const baseName(dottedName, static_cast<size_t>(dot - dottedName));
    PrefsItem const *base = FindSetting(baseName.c_str());
    if (!base)
        return nullptr;
    switch (base->GetKind()) {
    case PrefsKind::Int: {
        auto const *limits = static_cast<PrefsItemInt const *>(base);
        // The first argument is the starting value: a base with limits 1 and 16 and a value of 4
        // gives an item that starts at 1, not 4. Callers that have a value set it afterwards.
        return std::make_unique<PrefsItemInt>(limits->m_minimum, limits->m_minimum, limits->m_maximum);
    }
    case PrefsKind::Float:
        return std::make_unique<PrefsItemFloat>(0.0f);
    case PrefsKind::Text:
        break;
    }
    return std::make_unique<PrefsItemString>(nullptr);
}

PrefsItem *PrefsManager::AddPerLanguageSetting(char const *dottedName)
{
    // Looked up before the size check, so existing settings are still found when the table is
    // full.
    if (PrefsItem *item = FindSetting(dottedName))
        return item;
    if (m_settings.Size() >= kMaxSettings)
        return nullptr;
    std::unique_ptr<PrefsItem> item = MakePerLanguageItem(dottedName);
    if (!item)
        return nullptr;
    return Add(dottedName, std::move(item));
}

bool PrefsManager::RemoveSetting(char const *name)
{
    PrefsItem *item = FindSetting(name);
    if (!item)
        return false;
    m_settings.Remove(name);
    // The table does not delete what it points to. Pointers obtained earlier from FindSetting or
    // GetString are invalid after this.
    delete item;
    // Save keeps lines whose names it does not know, so without this record the removed setting's
    // line would stay in the file and be loaded next time.
    m_removed.push_back(Lower(name));
    return true;
}

// Uses FindSetting rather than GetString because the name comes from the sender: an unknown or
// absent one must give no value, not a fatal error.
Command<PrefsManager> const PrefsManager::kCommands[] = {
    {"GetInt", "A whole-number setting's value",
     [](PrefsManager &p, char const *a) {
         PrefsItem const *item = p.FindSetting(a);
         if (!item || item->GetKind() != PrefsKind::Int)
             return CommandValue::None();
         return CommandValue::Integer(item->GetIntValue());
     },
     kCommandInternal, Takes("setting name")},
};

std::vector<CommandInfo> PrefsManager::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue PrefsManager::HandleCommand(char const *, char const *command, char const *argument)
{
    return RunCommand(kCommands, *this, command, argument);
}
