/*
 * Turns a menu description file into the menus and items of a MenuBar. ReadKeyValueFile hands each
 * line to ParseLine, which fills a ParsedLine without touching the bar, and AddLine then makes the
 * menus and adds the item. A damaged line is reported through Warn and skipped, so only a file
 * that cannot be read makes the load fail. Lines take effect in file order, which matters for
 * submenus.
 */
#include "gui/MenuFile.h"

#include "commands/CommandCatalogue.h"
#include "foundation/Diagnostics.h"
#include "foundation/KeyValueLines.h"
#include "gui/MenuBar.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace {

// A whole decimal number, sign allowed.
bool ParseIndex(std::string_view text, int &index)
{
    std::string const digits(text);
    char *end = nullptr;
    long const value = std::strtol(digits.c_str(), &end, 10);
    // An empty text has to be refused by itself, since strtol gives 0 for it with the end at the
    // terminator. A number too large for a long is clamped and then fails the range check, which
    // also keeps the cast to int exact; -1 passes because it means no hotkey.
    if (digits.empty() || *end != '\0' || value < -1 || value > 1000000)
        return false;
    index = int(value);
    return true;
}

// hasLabel tells a line without a label from a separator, whose label is empty too. The submenu is
// only a name here, so that a damaged line creates none.
struct ParsedLine {
    MenuItem item;
    std::string menu;
    std::string submenu;
    bool hasLabel = false;
};

// The item of the line, or the reason the line is damaged.
bool ParseLine(KeyValueLine const &keyValues, ParsedLine &line, std::string &problem)
{
    for (KeyValueLine::Item const &token : keyValues.items) {
        std::string_view const name = token.name;
        if (name == "menu") {
            line.menu = Unquoted(token.value);
        } else if (name == "label") {
            std::string const label = Unquoted(token.value);
            line.item.label = strcasecmp(label.c_str(), "separator") == 0 ? "" : label;
            line.hasLabel = true;
        } else if (name == "key") {
            if (!line.hasLabel) {
                problem = "MenuItem key must be defined after label";
                return false;
            }
            int index = 0;
            // "Save" takes -1 to 3. A separator has an empty label, so only -1 passes for it.
            if (!ParseIndex(token.value, index) || index >= int(line.item.label.size())) {
                problem = "MenuItem key character must be a valid index into the label";
                return false;
            }
            line.item.hotkeyIndex = index;
        } else if (name == "object") {
            line.item.object = Unquoted(token.value);
        } else if (name == "command") {
            line.item.command = token.value;
        } else if (name == "submenu") {
            line.submenu = Unquoted(token.value);
        }
    }
    line.item.argument = keyValues.argument;
    if (line.hasLabel && line.menu.empty()) {
        problem = "MenuItem specified without stating which menu it belongs to";
        return false;
    }
    // A command is checked only when the catalogue knows its receiver; an unknown receiver passes
    // without a warning.
    if (line.item.object && line.item.command && FindCataloguedReceiver(line.item.object->c_str()) &&
        !FindCataloguedCommand(line.item.object->c_str(), line.item.command->c_str())) {
        problem = "Bad menu definition - no command '" + *line.item.command + "' for '" + *line.item.object + "'";
        return false;
    }
    return true;
}

void Warn(std::string const &problem, std::string const &path, int line)
{
    ReleaseWarning(false, "%s\nIn file '%s'\nAt line %d", problem.c_str(), path.c_str(), line);
}

// Submenus are filled by name; any other name is a menu on the bar.
Menu &MenuNamed(MenuBar &bar, std::string const &name)
{
    // Until an item has named it, a submenu is not found here and its name becomes a menu on the
    // bar instead.
    if (Menu *submenu = bar.FindSubmenu(name.c_str()))
        return *submenu;
    return bar.AddMenu(name.c_str());
}

// A hotkey letter already used in the menu goes to the earlier item.
void DropDuplicateHotkey(Menu const &menu, MenuItem &item)
{
    char const letter = item.HotkeyLetter();
    if (!letter)
        return;
    for (MenuItem const &existing : menu.Items()) {
        if (existing.HotkeyLetter() != letter)
            continue;
        // Index 0 is also what an item without a key gets, so a clash there is not logged:
        // "Select" after "Save" just loses its hotkey.
        if (item.hotkeyIndex > 0)
            DebugOut("Two %s menu items found with same hotkey: %s and %s use %c\n", menu.GetName(),
                     item.label.c_str(), existing.label.c_str(), letter);
        item.hotkeyIndex = -1;
        return;
    }
}

void AddLine(MenuBar &bar, ParsedLine &line)
{
    if (line.menu.empty())
        return;
    Menu &menu = MenuNamed(bar, line.menu);
    if (!line.hasLabel) // a line that only makes the menu
        return;
    if (!line.submenu.empty())
        line.item.submenu = &bar.AddSubmenu(line.submenu.c_str());
    // This has to run before the item is added, or the item would clash with itself.
    DropDuplicateHotkey(menu, line.item);
    menu.AddItem(std::move(line.item));
}

} // namespace

bool LoadMenusFile(MenuBar &bar, std::string const &path, std::string &reason)
{
    auto takeLine = [&](KeyValueLine const &keyValues) {
        ParsedLine line;
        std::string problem;
        if (!ParseLine(keyValues, line, problem)) {
            // One damaged line must not cost the user every other item.
            Warn(problem, path, keyValues.lineNumber);
            return;
        }
        AddLine(bar, line);
    };
    auto takeProblem = [&](KeyValueProblem const &problem) {
        Warn("Bad menu definition - " + problem.text, path, problem.lineNumber);
    };
    return ReadKeyValueFile(path, {"menu", "label", "key", "object", "command", "submenu"}, LongLines::Fatal, takeLine,
                            takeProblem, reason);
}

void LoadMenus(MenuBar &bar, std::string const &path)
{
    std::string reason;
    bool const loaded = LoadMenusFile(bar, path, reason);
    ReleaseAssert(loaded, "%s", reason.c_str());
    // Done only after the whole file is in, because ListRecentFilesIn takes the menu's item count
    // at that moment as the end of its own items.
    if (Menu *recent = bar.FindSubmenu("RecentFiles"))
        bar.ListRecentFilesIn(*recent);
    else if (Menu *file = bar.FindMenu("File"))
        bar.ListRecentFilesIn(*file);
}
