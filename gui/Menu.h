// A drop-down menu: a column of items, each sending one text command when chosen, with
// separators, an underlined hotkey letter and the key bound to the same command shown at
// the right. The menu bar shows its own menus under their titles, and the context menus of
// other widgets wherever those widgets place them.
//
// A widget with a context menu owns a Menu (the widget as its parent), fills it once, and
// when the right button is released over it (or a key asks for the menu):
//
//     menu.SetRect(mouseX, mouseY, -1, -1);
//     if (MenuBar *bar = FindMenuBar())
//         bar->ShowContextMenu(menu);
//
// Choosing an item closes every menu, gives the focus back and sends the command with the
// sender "MenuItem".
#pragma once

#include "gui/Widget.h"

#include <optional>
#include <string>
#include <vector>

class InputManager;
class Menu;

struct MenuItem {
    std::string label; // empty for a separator
    std::optional<std::string> object;
    std::optional<std::string> command;
    std::optional<std::string> argument;
    // Byte index into the label of the hotkey letter; -1 for none.
    int hotkeyIndex = 0;
    // The bound key combination ("Ctrl+S"), filled in when the item is added.
    std::string shortcutText;
    // Where the item's row starts in the popup, set by the layout.
    int yOffset = 0;
    // Choosing the item opens this menu beside it instead of sending a command.
    Menu *submenu = nullptr;

    bool HasCommand() const { return object && command; }
    // Only an item with a receiver and a command, or a submenu, can be highlighted and
    // chosen; any other is drawn as a separator line.
    bool IsSelectable() const { return HasCommand() || submenu; }
    // The hotkey letter, lower-cased; 0 for none.
    char HotkeyLetter() const;
};

class Menu : public Widget {
public:
    // The title is the widget's name.
    Menu(char const *title, Widget *parent);
    ~Menu() override;

    // Fills in the item's shortcut text from the key bindings (an arrow for a submenu),
    // and appends it.
    void AddItem(MenuItem item);
    // Drops the items from this index on.
    void TruncateItems(size_t count);
    // The popup's top-left corner at (x, y); its size follows the items (the width and
    // height given are ignored). The popup is kept inside the window: moved left and up as
    // far as needed, and cut after the last row that fits when it is taller than the window.
    void SetRect(int x, int y, int width, int height) override;

    // A shown popup: arrows move the selection, hotkeys and Enter choose, and so does the
    // mouse.
    void Advance() override;
    void Render() override;

    // Sends the item's command (items without a receiver do nothing), closing every menu
    // first; an item with a submenu opens it instead.
    void Choose(int index);
    // The item's submenu opens beside it, with its first item selected or none.
    void OpenSubmenu(int index, bool selectFirst);
    // Closes the open submenu and any of its own.
    void CloseSubmenu();
    Menu *GetOpenSubmenu() const { return m_openSubmenu; }
    // The innermost open menu's selected item has a submenu (Right would open it).
    bool SelectionOpensSubmenu() const;
    // The first reachable item whose hotkey letter is the character, any case; -1 for none.
    int FindHotkey(char character) const;
    // The reachable item with a command whose row holds the window y; -1 for none.
    int ItemAt(int y) const;
    // The drawn popup, or that of an open submenu, holds the point.
    bool IsOverPopup(int x, int y) const;
    // This menu's own drawn popup holds the point.
    bool IsOverOwnPopup(int x, int y) const;

    std::vector<MenuItem> const &Items() const { return m_items; }
    // Items past these are cut off by the window's bottom edge.
    int ReachableCount() const { return m_reachable; }
    int GetSelected() const { return m_selected; }
    void SetSelected(int index) { m_selected = index; }
    // Selects the first item that has a command (none in a menu without one).
    void SelectFirst();
    int GetShortcutWidth() const { return m_shortcutWidth; }

    // Where the menu bar shows the title.
    void SetTitleSpan(int start, int end)
    {
        m_titleStart = start;
        m_titleEnd = end;
    }
    int TitleStart() const { return m_titleStart; }
    int TitleEnd() const { return m_titleEnd; }

private:
    void LayOutItems();
    // One step down (1) or up (-1), wrapping, over the selectable items.
    void MoveSelection(int step);
    // The open submenu takes the frame's input unless the user goes back to this menu;
    // true when nothing is left for this menu to do in this frame.
    bool AdvanceSubmenu(InputManager const &input);
    void FollowMouse(InputManager const &input);
    void RenderItem(MenuItem const &item, int left, int top) const;

    std::vector<MenuItem> m_items;
    int m_shortcutWidth = 0;
    int m_selected = -1;
    int m_reachable = 0;
    int m_titleStart = 0;
    int m_titleEnd = 0;
    Menu *m_openSubmenu = nullptr;
};
