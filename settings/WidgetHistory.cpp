/*
 * Keeps named values in a table that owns them, and merges them with the file when saving. Load
 * fills the table and remembers both the file's bytes and each value as formatted text. Save
 * compares those bytes with the file on disk to notice another writer, and the remembered values
 * to tell which entries this run changed. Getters and setters work on the table alone, so a change
 * reaches the disk only through Save.
 */
#include "settings/WidgetHistory.h"

#include "commands/CommandArguments.h"
#include "commands/CommandSender.h"
#include "foundation/Diagnostics.h"
#include "foundation/FileRewriter.h"
#include "settings/SettingsText.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace {

// Well below the table's own limit, so that a damaged file cannot make it fatal.
constexpr int kMaxEntries = 16384;

// Gives the keys of m_valuesAsRead one spelling, since the table ignores case and an unordered_map
// does not. The cast to unsigned char is needed because tolower is undefined for negative values
// other than EOF.
std::string LowerCase(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

WidgetHistory::WidgetHistory(std::string filePath)
    : CommandReceiver("WidgetHistory"), m_filePath(std::move(filePath))
{
    RegisterCommandReceiver(this);
    Load();
}

WidgetHistory::~WidgetHistory()
{
    // Unregistered first, so that no command can look up entries already deleted. Nothing is saved
    // here: changes to be kept need a Save before this.
    UnregisterCommandReceiver(this);
    DeleteEntries();
}

void WidgetHistory::DeleteEntries()
{
    // The table holds plain pointers, so the values are deleted before Clear drops them. Slots
    // without a key are empty.
    for (int slot = 0; slot < m_entries.Capacity(); ++slot)
        if (m_entries.GetKey(slot))
            delete m_entries.GetValue(slot);
    m_entries.Clear();
}

void WidgetHistory::ForEachEntry(std::string const &bytes,
                                 std::function<void(std::string const &, WidgetHistoryValue const &)> const &visit)
{
    std::vector<std::string> const lines = SplitLinesKeepingBreaks(bytes);
    // The first line alone decides the grammar for the whole file. Repeated names are all passed
    // on, so each visitor has to drop the later ones itself; it must also copy the value, which
    // the next line reuses.
    bool const exactFormat = !lines.empty() && WithoutLineBreak(lines[0]) == kWidgetHistoryHeader;
    std::string name;
    WidgetHistoryValue value;
    for (std::string const &line : lines) {
        bool const parsed = exactFormat ? ParseWidgetHistoryLine(WithoutLineBreak(line), name, value)
                                        : ParseOldWidgetHistoryLine(WithoutLineBreak(line), name, value);
        if (parsed)
            visit(name, value);
    }
}

void WidgetHistory::Load()
{
    DeleteEntries();
    m_readFailed = false;
    m_bytesAsRead.clear();
    m_valuesAsRead.clear();
    std::string bytes;
    std::string error;
    switch (ReadUserFile(m_filePath, bytes, error)) {
    case ReadFileResult::Missing:
        return;
    case ReadFileResult::Failed:
        m_readFailed = true;
        DebugOut("Couldn't read %s: %s\n", m_filePath.c_str(), error.c_str());
        return;
    case ReadFileResult::Read:
        break;
    }
    ForEachEntry(bytes, [this](std::string const &name, WidgetHistoryValue const &value) {
        // Checking first lets the earliest line of a name win and keeps a second value from being
        // allocated for it.
        if (!Find(name.c_str()) && m_entries.Size() < kMaxEntries)
            m_entries.Insert(name.c_str(), new WidgetHistoryValue(value));
    });
    m_bytesAsRead = std::move(bytes);
    RememberValuesAsRead();
}

void WidgetHistory::RememberValuesAsRead()
{
    m_valuesAsRead.clear();
    // Formatting under the fixed name "v" makes the texts differ only by kind and value: the
    // integer 42 and the text "42" differ by the quotes. Floating-point values count as equal when
    // their two written decimals agree.
    for (int slot = 0; slot < m_entries.Capacity(); ++slot)
        if (char const *name = m_entries.GetKey(slot))
            m_valuesAsRead[LowerCase(name)] = FormatWidgetHistoryLine("v", *m_entries.GetValue(slot));
}

bool WidgetHistory::ChangedThisRun(std::string const &name, WidgetHistoryValue const &value) const
{
    auto const found = m_valuesAsRead.find(LowerCase(name));
    // A name that was not in the file counts as changed, so an entry created in this run keeps its
    // value even if another instance wrote the same name.
    return found == m_valuesAsRead.end() || found->second != FormatWidgetHistoryLine("v", value);
}

// Merges entry by entry. If a width was read as 100 and the disk now says 120, an untouched 100
// becomes 120, while a 90 set in this run stays. Entries no longer on disk are kept.
void WidgetHistory::TakeInOtherWriters(std::string const &bytesOnDisk)
{
    std::vector<std::string> seen;
    ForEachEntry(bytesOnDisk, [&](std::string const &name, WidgetHistoryValue const &value) {
        std::string const lower = LowerCase(name);
        if (std::find(seen.begin(), seen.end(), lower) != seen.end())
            return; // the first line of a name wins, as when loading
        seen.push_back(lower);
        if (WidgetHistoryValue *mine = Find(name.c_str())) {
            if (!ChangedThisRun(name, *mine))
                *mine = value;
        } else if (m_entries.Size() < kMaxEntries) {
            m_entries.Insert(name.c_str(), new WidgetHistoryValue(value));
        }
    });
}

bool WidgetHistory::Save(std::string *error)
{
    if (m_readFailed) {
        if (error)
            *error = "the widget history file could not be read, so it is left as it is";
        return false;
    }
    std::string onDisk;
    std::string readError;
    bool const exists = ReadUserFile(m_filePath, onDisk, readError) == ReadFileResult::Read;
    // The merge has to come before the contents are built, or the rewrite would drop what the
    // other instance wrote.
    if (exists && onDisk != m_bytesAsRead)
        TakeInOtherWriters(onDisk);
    std::string contents = kWidgetHistoryHeader;
    contents += '\n';
    for (int slot = 0; slot < m_entries.Capacity(); ++slot) {
        char const *name = m_entries.GetKey(slot);
        if (!name)
            continue;
        if (!IsStorableWidgetHistoryName(name)) {
            DebugOut("Widget history entry '%s' has a name that cannot be stored\n", name);
            continue;
        }
        contents += FormatWidgetHistoryLine(name, *m_entries.GetValue(slot));
    }
    if (exists && contents == onDisk)
        return true;
    if (!ReplaceFile(m_filePath, contents, error))
        return false;
    // What was just written becomes the new baseline, so a later Save treats only newer changes as
    // this run's own.
    m_bytesAsRead = contents;
    RememberValuesAsRead();
    return true;
}

WidgetHistoryValue *WidgetHistory::Find(char const *name) const
{
    if (!name)
        return nullptr;
    return m_entries.Get(name, nullptr);
}

// The name must not be null: Find would report it as absent and it would go on to Insert. The
// setters check this first.
WidgetHistoryValue &WidgetHistory::FindOrAdd(char const *name)
{
    if (WidgetHistoryValue *value = Find(name))
        return *value;
    auto *value = new WidgetHistoryValue;
    m_entries.Insert(name, value);
    return *value;
}

int WidgetHistory::GetInt(char const *name, int defaultValue) const
{
    WidgetHistoryValue const *value = Find(name);
    return value && value->kind == WidgetHistoryKind::Int ? value->intValue : defaultValue;
}

float WidgetHistory::GetFloat(char const *name, float defaultValue) const
{
    WidgetHistoryValue const *value = Find(name);
    return value && value->kind == WidgetHistoryKind::Float ? value->floatValue : defaultValue;
}

char const *WidgetHistory::GetText(char const *name) const
{
    WidgetHistoryValue const *value = Find(name);
    return value && value->kind == WidgetHistoryKind::Text ? value->text.c_str() : nullptr;
}

void WidgetHistory::SetInt(char const *name, int value)
{
    if (!name)
        return;
    WidgetHistoryValue &entry = FindOrAdd(name);
    // The kind decides which field counts, so it is set along with the value; a getter of another
    // kind then reports the entry as absent.
    entry.kind = WidgetHistoryKind::Int;
    entry.intValue = value;
    entry.text.clear();
}

void WidgetHistory::SetText(char const *name, char const *text)
{
    if (!name)
        return;
    WidgetHistoryValue &entry = FindOrAdd(name);
    entry.kind = WidgetHistoryKind::Text;
    entry.text = text ? text : "";
}

// A missing name, an entry of another kind and a stored 0 all answer 0. This table serves both the
// catalogue and HandleCommand, so a new row reaches both.
Command<WidgetHistory> const WidgetHistory::kCommands[] = {
    {"GetInt", "A number the widgets remembered",
     [](WidgetHistory &h, char const *a) { return CommandValue::Integer(h.GetInt(a, 0)); }, kCommandInternal,
     Takes("name")},
};

std::vector<CommandInfo> WidgetHistory::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue WidgetHistory::HandleCommand(char const *, char const *command, char const *argument)
{
    return RunCommand(kCommands, *this, command, argument);
}
