/*
 * Reads a text file of menu definitions and fills the menu bar from it, one item per line.
 * ParseLine turns a line's tokens into a ParsedLine, and AddLine finds or makes the menu it names
 * and appends the item. A damaged line is reported and skipped, while a file that cannot be opened
 * fails the load. LoadMenus attaches the recent files last, because their place in the menu is
 * fixed by the items already there.
 */
#include "gui/MenuFile.h"

#include "foundation/Diagnostics.h"
#include "foundation/TextReader.h"
#include "gui/MenuBar.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace {

// Matches in any case and shortens the token only on success, so ParseLine can try one prefix
// after another on the same token: "Label=Open" becomes "Open".
bool TakePrefix(std::string_view &token, std::string_view prefix)
{
    if (token.size() < prefix.size() || strncasecmp(token.data(), prefix.data(), prefix.size()) != 0)
        return false;
    token.remove_prefix(prefix.size());
    return true;
}

// One pair of surrounding quotes comes off.
std::string Unquoted(std::string_view value)
{
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// A whole decimal number, sign allowed.
bool ParseIndex(std::string_view text, int &index)
{
    // strtol needs a terminated string, which a view does not promise. The range is checked before
    // narrowing to int, and a number too large for long comes back clamped and is refused as well.
    // -1 passes and means no hotkey.
    std::string const digits(text);
    char *end = nullptr;
    long const value = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end != '\0' || value < -1 || value > 1000000)
        return false;
    index = int(value);
    return true;
}

// What one line yields. The menu and submenu stay as names until AddLine resolves them, so a
// damaged line creates no menus.
struct ParsedLine {
    MenuItem item;
    std::string menu;
    std::string submenu;
    bool hasLabel = false;
};

// The item on the reader's current line, or the reason the line is damaged.
bool ParseLine(TextReader &reader, ParsedLine &line, char const *&problem)
{
    bool haveArgument = false;
    while (char const *raw = reader.NextToken()) {
        std::string_view token(raw);
        if (TakePrefix(token, "menu=")) {
            line.menu = Unquoted(token);
        } else if (TakePrefix(token, "label=")) {
            std::string const label = Unquoted(token);
            // An empty label marks a separator, so for one of these the only key accepted later is
            // -1.
            line.item.label = strcasecmp(label.c_str(), "separator") == 0 ? "" : label;
            line.hasLabel = true;
        } else if (TakePrefix(token, "key=")) {
            // The index is checked against the label's length, so the label must be known: "Save"
            // takes -1 to 3.
            if (!line.hasLabel) {
                problem = "MenuItem key must be defined after label";
                return false;
            }
            int index = 0;
            if (!ParseIndex(token, index) || index >= int(line.item.label.size())) {
                problem = "MenuItem key character must be a valid index into the label";
                return false;
            }
            line.item.hotkeyIndex = index;
        } else if (TakePrefix(token, "object=")) {
            line.item.object = Unquoted(token);
        } else if (TakePrefix(token, "command=")) {
            line.item.command = std::string(token);
        } else if (TakePrefix(token, "submenu=")) {
            line.submenu = Unquoted(token);
        } else if (haveArgument) {
            problem = "Bad menu definition - too many arguments";
            return false;
        } else {
            // A token with no known prefix is the command's argument, and a second one damages the
            // line. A misspelt prefix therefore ends up here too.
            line.item.argument = std::string(token);
            haveArgument = true;
        }
    }
    if (line.hasLabel && line.menu.empty()) {
        problem = "MenuItem specified without stating which menu it belongs to";
        return false;
    }
    return true;
}

// Submenus are filled by name; any other name is a menu on the bar.
Menu &MenuNamed(MenuBar &bar, std::string const &name)
{
    // The order of lines matters: a name counts as a submenu once an earlier line has mentioned it
    // with submenu=. Used before that, it makes a title on the bar.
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
        // Index 0 is also the default when a line gives no key, so a clash there is settled
        // silently: after "Save", a plain "Save As" just loses its hotkey.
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
    // Done before adding, or the item would find its own letter in the menu.
    DropDuplicateHotkey(menu, line.item);
    menu.AddItem(std::move(line.item));
}

} // namespace

bool LoadMenusFile(MenuBar &bar, std::string const &path, std::string &reason)
{
    TextFileReader reader(path);
    if (!reader.IsOpen()) {
        reason = "Couldn't open '" + path + "'";
        return false;
    }
    while (reader.ReadLine()) {
        if (!reader.HasMoreTokens())
            continue;
        // Made anew for each line, so nothing carries over from the line before.
        ParsedLine line;
        char const *problem = nullptr;
        if (!ParseLine(reader, line, problem)) {
            // One damaged line must not cost the user every other item.
            ReleaseWarning(false, "%s\nIn file '%s'\nAt line %d", problem, path.c_str(), reader.GetLineNumber());
            continue;
        }
        AddLine(bar, line);
    }
    return true;
}

void LoadMenus(MenuBar &bar, std::string const &path)
{
    std::string reason;
    ReleaseAssert(LoadMenusFile(bar, path, reason), "%s", reason.c_str());
    // A submenu named "RecentFiles" is preferred; without one the list goes at the end of "File",
    // and with neither it is not shown.
    if (Menu *recent = bar.FindSubmenu("RecentFiles"))
        bar.ListRecentFilesIn(*recent);
    else if (Menu *file = bar.FindMenu("File"))
        bar.ListRecentFilesIn(*file);
}
