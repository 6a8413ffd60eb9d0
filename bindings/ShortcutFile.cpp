// Reading config_keys.txt: one binding per line, made of "key=", "object=", "command=",
// "flags=" and "focus=" tokens in any order, and at most one other token, the argument.
#include "bindings/KeyboardShortcuts.h"

#include "bindings/KeySpec.h"
#include "foundation/Diagnostics.h"
#include "foundation/TextReader.h"

#include <strings.h>

namespace {

bool TakePrefix(std::string_view &token, std::string_view prefix)
{
    if (token.size() < prefix.size() || strncasecmp(token.data(), prefix.data(), prefix.size()) != 0)
        return false;
    token.remove_prefix(prefix.size());
    return true;
}

// An empty value is not blank, and testing for it first keeps value[0] within the view.
bool StartsBlank(std::string_view value)
{
    return !value.empty() && (value[0] == ' ' || value[0] == '\t');
}

// One pair of surrounding quotes comes off an object name.
std::string Unquoted(std::string_view value)
{
    // Each end is tested on its own, and the second test for empty matters: a lone quote is gone
    // after the first step, and back() must not be called on nothing.
    if (!value.empty() && value.front() == '"')
        value.remove_prefix(1);
    if (!value.empty() && value.back() == '"')
        value.remove_suffix(1);
    return std::string(value);
}

// The binding on the reader's current line, or the reason the line is damaged.
bool ParseLine(TextReader &reader, ShortcutRecord &record, char const *&problem)
{
    bool haveObject = false;
    bool haveCommand = false;
    // Later tokens win: a second "key=", "object=", "command=" or "focus=" replaces the first,
    // whereas flags add up. Each path that returns false sets problem first, since LoadFile prints
    // it.
    while (char const *raw = reader.NextToken()) {
        // The view only borrows the reader's text, so whatever is kept is copied into the record.
        std::string_view token(raw);
        if (TakePrefix(token, "key=")) {
            if (!ParseKeySpec(token, record.keyCode, record.modifiers)) {
                problem = "invalid key spec";
                return false;
            }
        } else if (TakePrefix(token, "object=")) {
            if (StartsBlank(token)) {
                problem = "invalid object spec";
                return false;
            }
            record.object = Unquoted(token);
            haveObject = true;
        } else if (TakePrefix(token, "command=")) {
            if (StartsBlank(token)) {
                problem = "invalid command spec";
                return false;
            }
            record.command.assign(token);
            haveCommand = true;
        } else if (TakePrefix(token, "flags=")) {
            // One token carries one flag name; a binding that needs both writes "flags=upEvent
            // flags=passThrough".
            if (strcasecmp(std::string(token).c_str(), "upEvent") == 0) {
                record.flags |= kFlagUpEvent;
            } else if (strcasecmp(std::string(token).c_str(), "passThrough") == 0) {
                record.flags |= kFlagPassThrough;
            } else {
                problem = StartsBlank(token) ? "invalid flags spec" : "unrecognized flag";
                return false;
            }
        } else if (TakePrefix(token, "focus=")) {
            record.focus.assign(token);
        } else if (record.argument) {
            problem = "too many arguments";
            return false;
        } else {
            // Any token without a known prefix lands here, even a misspelt one: "comand=x" becomes
            // the argument, and the line is then refused for its missing command.
            record.argument.emplace(token);
        }
    }
    // ParseKeySpec succeeds only with codes above zero, so zero here means that no "key=" was
    // read. Only the first missing part is reported.
    if (record.keyCode == 0)
        problem = "invalid key spec";
    else if (!haveObject)
        problem = "invalid object spec";
    else if (!haveCommand)
        problem = "invalid command spec";
    else
        return true;
    return false;
}

} // namespace

// Damaged lines do not make the result false; only a file that cannot be opened does. Records are
// appended, so those already in the table stay ahead of them.
bool KeyboardShortcuts::LoadFile(std::string const &path, std::string &reason)
{
    TextFileReader reader(path);
    if (!reader.IsOpen()) {
        reason = "Couldn't open '" + path + "'";
        return false;
    }
    while (reader.ReadLine()) {
        // A line without tokens is skipped quietly; ParseLine would report it as lacking a key.
        if (!reader.HasMoreTokens())
            continue;
        ShortcutRecord record;
        char const *problem = nullptr;
        if (!ParseLine(reader, record, problem)) {
            // One damaged line must not cost the user every other binding.
            ReleaseWarning(false, "Keyboard shortcut - %s\nIn file '%s'\nAt line %d", problem, path.c_str(),
                           reader.GetLineNumber());
            continue;
        }
        // Done after the whole line is read, since "focus=" may come before or after "object=".
        // Process looks only at focus to decide whether a binding applies, so it must be filled
        // in.
        if (record.focus.empty())
            record.focus = record.object;
        // Added directly, without the search for clashing bindings that RegisterShortcut makes.
        m_records.push_back(std::move(record));
    }
    return true;
}

std::unique_ptr<KeyboardShortcuts> LoadKeyboardShortcuts(std::string const &path)
{
    auto shortcuts = std::make_unique<KeyboardShortcuts>();
    std::string reason;
    // The load itself happens inside the assertion's condition, so the table stays empty if that
    // expression is not evaluated.
    ReleaseAssert(shortcuts->LoadFile(path, reason), "%s", reason.c_str());
    return shortcuts;
}
