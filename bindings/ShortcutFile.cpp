// Reading config_keys.txt (the shipped one, then the user's): one binding per line, made of
// "key=", "object=", "command=", "flags=" and "focus=" tokens in any order, and at most one
// other token, the argument. key="Ctrl+K Ctrl+D" is a chord: two keys in turn. A line for
// a key and focus that already has a binding replaces it; "unbind" in place of a command
// removes it.
#include "bindings/KeyboardShortcuts.h"

#include "bindings/KeySpec.h"
#include "commands/CommandCatalogue.h"
#include "foundation/Diagnostics.h"
#include "foundation/KeyValueLines.h"

#include <algorithm>
#include <strings.h>

namespace {

constexpr char const kUnbind[] = "unbind";

struct ParsedBinding {
    ShortcutRecord record;
    bool unbind = false;
};

// One key, or a chord written in quotes: key="Ctrl+K Ctrl+D". A key whose name holds a
// blank is one key in quotes too: key="Ctrl+Keypad +".
bool ParseKeys(std::string const &keys, ShortcutRecord &record)
{
    if (ParseKeySpec(keys, record.keyCode, record.modifiers))
        return true;
    size_t const blank = keys.find(' ');
    if (blank == std::string::npos)
        return false;
    size_t const second = keys.find_first_not_of(' ', blank);
    return ParseKeySpec(keys.substr(0, blank), record.firstKeyCode, record.firstModifiers) &&
           second != std::string::npos && ParseKeySpec(keys.substr(second), record.keyCode, record.modifiers);
}

// The binding of the line, or the reason the line is damaged.
bool ParseBinding(KeyValueLine const &line, ParsedBinding &parsed, std::string &problem)
{
    ShortcutRecord &record = parsed.record;
    bool haveObject = false;
    bool haveCommand = false;
    for (KeyValueLine::Item const &item : line.items) {
        std::string_view const name = item.name;
        if (name == "key") {
            if (!ParseKeys(Unquoted(item.value), record)) {
                problem = "invalid key spec";
                return false;
            }
        } else if (name == "object") {
            record.object = Unquoted(item.value);
            haveObject = true;
        } else if (name == "command") {
            record.command = item.value;
            haveCommand = true;
        } else if (name == "flags") {
            if (strcasecmp(item.value.c_str(), "upEvent") == 0) {
                record.flags |= kFlagUpEvent;
            } else if (strcasecmp(item.value.c_str(), "passThrough") == 0) {
                record.flags |= kFlagPassThrough;
            } else {
                problem = "unrecognized flag";
                return false;
            }
        } else if (name == "focus") {
            record.focus = item.value;
        }
    }
    record.argument = line.argument;
    parsed.unbind = !haveCommand && record.argument && strcasecmp(record.argument->c_str(), kUnbind) == 0;
    if (record.keyCode == 0)
        problem = "invalid key spec";
    else if (!haveObject && !(parsed.unbind && !record.focus.empty()))
        problem = "invalid object spec";
    else if (!haveCommand && !parsed.unbind)
        problem = "invalid command spec";
    else
        return true;
    return false;
}

void Warn(std::string const &problem, std::string const &path, int line)
{
    ReleaseWarning(false, "Keyboard shortcut - %s\nIn file '%s'\nAt line %d", problem.c_str(), path.c_str(), line);
}

// A command its receiver's table does not have: the key would do nothing when pressed.
bool NamesAnUnknownCommand(ShortcutRecord const &record)
{
    return FindCataloguedReceiver(record.object.c_str()) &&
           !FindCataloguedCommand(record.object.c_str(), record.command.c_str());
}

} // namespace

bool ShortcutRecord::SameTrigger(ShortcutRecord const &other) const
{
    return keyCode == other.keyCode && modifiers == other.modifiers && firstKeyCode == other.firstKeyCode &&
           firstModifiers == other.firstModifiers &&
           (flags & kFlagUpEvent) == (other.flags & kFlagUpEvent) && strcasecmp(focus.c_str(), other.focus.c_str()) == 0;
}

bool KeyboardShortcuts::LoadFile(std::string const &path, std::string &reason)
{
    auto takeLine = [&](KeyValueLine const &line) {
        ParsedBinding parsed;
        std::string problem;
        if (!ParseBinding(line, parsed, problem)) {
            // One damaged line must not cost the user every other binding.
            Warn(problem, path, line.lineNumber);
            return;
        }
        ShortcutRecord &record = parsed.record;
        if (record.focus.empty())
            record.focus = record.object;
        if (!parsed.unbind && NamesAnUnknownCommand(record)) {
            Warn("no command '" + record.command + "' for '" + record.object + "'", path, line.lineNumber);
            return;
        }
        // The later line for the same key and focus wins, in one file or across two, and
        // takes the earlier one's place in the order bindings are tried.
        auto const same = [&](ShortcutRecord const &other) { return other.SameTrigger(record); };
        auto const earlier = std::find_if(m_records.begin(), m_records.end(), same);
        if (parsed.unbind) {
            if (earlier == m_records.end())
                Warn("no binding to unbind", path, line.lineNumber);
            else
                m_records.erase(earlier);
            return;
        }
        if (earlier == m_records.end())
            m_records.push_back(std::move(record));
        else
            *earlier = std::move(record);
    };
    auto takeProblem = [&](KeyValueProblem const &problem) { Warn(problem.text, path, problem.lineNumber); };
    return ReadKeyValueFile(path, {"key", "object", "command", "flags", "focus"}, LongLines::SkipWithWarning,
                            takeLine, takeProblem, reason);
}

std::unique_ptr<KeyboardShortcuts> LoadKeyboardShortcuts(std::string const &path, std::string const &userPath)
{
    auto shortcuts = std::make_unique<KeyboardShortcuts>();
    std::string reason;
    bool const loaded = shortcuts->LoadFile(path, reason);
    ReleaseAssert(loaded, "%s", reason.c_str());
    // The user's own keys are optional; a file that is absent changes nothing.
    if (!userPath.empty() && !shortcuts->LoadFile(userPath, reason))
        reason.clear();
    return shortcuts;
}
