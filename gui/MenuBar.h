// The menu bar at the top of the window: the titles of the menus read from
// config_menus.txt, the menus they open, and the context menus of other widgets, which it
// shows and runs on their behalf. It is driven by the mouse and the keyboard: a tap of Alt
// highlights the first title, Alt with a title's first letter opens that menu (a global key
// binding made when the menu is), the arrows move, Enter or an item's hotkey chooses and
// Escape or another Alt tap closes.
//
// The bar holds the focus only while a menu is in use, and gives it back when the menus
// close. It also shows the frame rate.
#pragma once

#include "gui/Menu.h"
#include "gui/Widget.h"

#include <memory>
#include <vector>

class InputManager;

class MenuBar : public Widget {
public:
    explicit MenuBar(Widget *parent);
    ~MenuBar() override;

    // The menu with that title (any case), made and appended when there is none; a new
    // menu registers Alt + the title's first letter.
    Menu &AddMenu(char const *title);
    Menu *FindMenu(char const *title) const;
    std::vector<std::unique_ptr<Menu>> const &Menus() const { return m_menus; }
    // A menu opened from an item of another (not shown on the bar), made when there is
    // none of that name.
    Menu &AddSubmenu(char const *name);
    Menu *FindSubmenu(char const *name) const;

    // The recent files are listed at the end of the menu (after a separator when the menu
    // has items of its own), and kept up to date with the list.
    void ListRecentFilesIn(Menu &menu);
    Menu *GetRecentFilesMenu() const { return m_recentMenu; }

    // "LoseFocus" closes the menus; a menu's title opens it with its first item selected.
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;

    // Lays the titles out along the bar and places their popups under them.
    void SetRect(int left, int top, int width, int height) override;
    void Advance() override;
    void Render() override;

    // Shows another widget's menu (placed by its SetRect first) with its first item
    // selected, and takes the focus.
    void ShowContextMenu(Menu &menu);
    // Closes the open menu and the context menu and gives the focus back.
    void CloseMenus();
    // A menu that is going away stops being shown.
    void ForgetMenu(Menu *menu);
    // A widget that is going away is no longer the focus to give back.
    void ForgetWidget(Widget *widget);

    // Over the popup of the current menu (open or not) or of the context menu: a click
    // there does not move the focus.
    bool IsOverPopup(int x, int y) const;
    Menu *GetCurrentMenu() const { return m_current; }
    bool IsOpen() const { return m_open; }
    Menu *GetContextMenu() const { return m_contextMenu; }

private:
    // Alt alone, or Alt with something else (which then never counts as a tap).
    enum class AltState { Idle, Alone, Combined };

    void TakeFocus();
    // Opens the menu with its first item selected, or none.
    void OpenMenu(Menu *menu, bool selectFirst);
    Menu *TitleAt(int x, int y) const;
    Menu *Neighbour(int step) const;
    void UpdateAltState(InputManager const &input);
    bool AltTapped(InputManager const &input) const;
    void AdvanceIdle(InputManager const &input);
    void FollowMouseAndArrows(InputManager const &input, Menu *hover);
    bool ShouldClose(InputManager const &input, Menu *hover) const;
    void AdvanceCurrentMenu(InputManager const &input, Menu *hover);
    void OpenFromKeyboard(InputManager const &input);
    void AdvanceContextMenu(InputManager const &input);
    void RenderTitles() const;
    void RefreshRecentFiles();
    // The current menu is open and its submenu takes the arrows (Left closes it, Right opens
    // the selected item's).
    bool SubmenuTakesKey(int key) const;

    std::vector<std::unique_ptr<Menu>> m_menus;
    Menu *m_current = nullptr;
    bool m_open = false;
    Widget *m_savedFocus = nullptr;
    Menu *m_contextMenu = nullptr;
    AltState m_altState = AltState::Idle;
    std::vector<std::unique_ptr<Menu>> m_submenus;
    Menu *m_recentMenu = nullptr;
    size_t m_recentStart = 0;
    unsigned m_recentVersion = 0;
};

// The window's menu bar, or nullptr when there is none.
MenuBar *FindMenuBar();
