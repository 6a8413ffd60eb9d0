/*
 * Builds the bar's menus, lays their titles out in a row and draws them, and keeps track of the
 * one in use. m_current is the highlighted title and m_open tells whether its popup is shown,
 * while m_contextMenu points to a menu that another widget owns. Opening a menu goes through
 * TakeFocus, which remembers the previous focus, and CloseMenus undoes it. The menus live behind
 * unique_ptr, so references and pointers to them stay good as the lists grow.
 */
#include "gui/MenuBar.h"

#include "commands/CommandReceiver.h"
#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "gui/SmallWidgetHotkey.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "settings/PrefsManager.h"
#include "settings/RecentFiles.h"

#include <strings.h>

namespace {

constexpr ScaledLength kFirstTitleIndent{6}; // from the bar's left edge
constexpr ScaledLength kTitleGap{18};
// Half of kTitleGap, so neighbouring areas meet without overlapping. At scale 1, a title ending at
// 36 is hit up to 44 and the next, starting at 54, from 45.
constexpr ScaledLength kTitleMargin{9}; // the clickable area reaches this far beside a title

void RedrawSoon()
{
    GetFramePacer().ResetCounter();
}

} // namespace

MenuBar *FindMenuBar()
{
    GuiManager *gui = Service<GuiManager>::Get();
    return gui ? gui->GetMenuBar() : nullptr;
}

MenuBar::MenuBar(Widget *parent) : Widget("MenuBar", parent, 20)
{
    SetStretch(false);
    SetFocusable(false);
    SetPreferredHeight(GuiLineHeight() + ScaledPixels(1));
}

MenuBar::~MenuBar()
{
    // Cleared first, so that a ForgetMenu call for a dying menu matches neither pointer and does
    // not run CloseMenus. Emptying m_menus here also destroys the menus while the submenus their
    // items point to still exist.
    m_current = nullptr;
    m_contextMenu = nullptr;
    m_menus.clear();
}

Menu &MenuBar::AddMenu(char const *title)
{
    if (Menu *existing = FindMenu(title))
        return *existing;
    m_menus.push_back(std::make_unique<Menu>(title, this));
    // The binding sends the title back to the bar as a command, which HandleCommand looks up with
    // FindMenu. An empty title has no letter to bind.
    if (title[0])
        RegisterAltHotkey(title[0], "MenuBar", title, "global");
    return *m_menus.back();
}

Menu *MenuBar::FindMenu(char const *title) const
{
    for (auto const &menu : m_menus)
        if (menu->HasName(title))
            return menu.get();
    return nullptr;
}

// A submenu is kept apart from m_menus, so it gets no title on the bar, no place in SetRect and no
// Alt key.
Menu &MenuBar::AddSubmenu(char const *name)
{
    if (Menu *existing = FindSubmenu(name))
        return *existing;
    m_submenus.push_back(std::make_unique<Menu>(name, this));
    return *m_submenus.back();
}

Menu *MenuBar::FindSubmenu(char const *name) const
{
    for (auto const &menu : m_submenus)
        if (menu->HasName(name))
            return menu.get();
    return nullptr;
}

// ---- Recent files -----------------------------------------------------------------------

void MenuBar::ListRecentFilesIn(Menu &menu)
{
    m_recentMenu = &menu;
    // Everything from this index on belongs to the recent list and is replaced at each refresh, so
    // the menu's own items must all be added before this call.
    m_recentStart = menu.Items().size();
    m_recentVersion = 0;
    RefreshRecentFiles();
}

// Numbered entries, so that the digits choose them; the label is the file's name.
void MenuBar::RefreshRecentFiles()
{
    RecentFiles const *recent = Service<RecentFiles>::Get();
    if (!m_recentMenu || !recent || recent->GetVersion() == m_recentVersion)
        return;
    m_recentVersion = recent->GetVersion();
    // With 5 own items and 3 paths, the menu is cut back to 5, the separator becomes item 5 and
    // the files items 6 to 8.
    m_recentMenu->TruncateItems(m_recentStart);
    if (m_recentStart > 0 && !recent->Paths().empty()) {
        MenuItem separator;
        separator.hotkeyIndex = -1;
        m_recentMenu->AddItem(separator);
    }
    int number = 1;
    for (std::string const &path : recent->Paths()) {
        size_t const slash = path.rfind('/');
        MenuItem item;
        // The first path "/home/me/a.txt" becomes "1 a.txt"; the hotkey index stays at its default
        // 0, which is the digit.
        item.label = std::to_string(number++) + " " + (slash == std::string::npos ? path : path.substr(slash + 1));
        item.object = "RecentFiles";
        item.command = "Open";
        item.argument = path;
        m_recentMenu->AddItem(std::move(item));
    }
    SetRect(Left(), Top(), Width(), Height()); // lays the popups out again
}

// Its commands are its menus' titles, read from the menu file, besides "LoseFocus".
CommandValue MenuBar::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (strcasecmp(command, "LoseFocus") == 0) {
        CloseMenus();
        return CommandValue::None();
    }
    if (Menu *menu = FindMenu(command)) {
        OpenMenu(menu, true);
        return CommandValue::Nothing();
    }
    return Widget::HandleCommand(sender, command, argument);
}

// ---- Layout -----------------------------------------------------------------------------

void MenuBar::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    TextRenderer const *font = GetPropFont();
    int x = left + kFirstTitleIndent;
    for (auto const &menu : m_menus) {
        int const end = x + TextWidth(font, menu->GetName());
        menu->SetTitleSpan(x, end);
        menu->SetRect(x, top + height + 2, -1, -1);
        x = end + kTitleGap;
    }
}

Menu *MenuBar::TitleAt(int x, int y) const
{
    if (y < 0 || y > Top() + Height())
        return nullptr;
    for (auto const &menu : m_menus)
        if (x >= menu->TitleStart() - kTitleMargin && x < menu->TitleEnd() + kTitleMargin)
            return menu.get();
    return nullptr;
}

bool MenuBar::IsOverPopup(int x, int y) const
{
    return (m_current && m_current->IsOverPopup(x, y)) || (m_contextMenu && m_contextMenu->IsOverPopup(x, y));
}

// ---- Focus and opening ------------------------------------------------------------------

void MenuBar::TakeFocus()
{
    GuiManager *gui = Service<GuiManager>::Get();
    // When the bar already has the focus, m_savedFocus must stay as it is; saving the bar itself
    // would make CloseMenus give the focus back to the bar.
    if (!gui || gui->GetFocus() == this)
        return;
    m_savedFocus = gui->GetFocus();
    gui->SetFocus(this);
}

void MenuBar::OpenMenu(Menu *menu, bool selectFirst)
{
    m_current = menu;
    m_open = true;
    if (selectFirst)
        menu->SelectFirst();
    else
        menu->SetSelected(-1);
    TakeFocus();
    RedrawSoon();
}

void MenuBar::ShowContextMenu(Menu &menu)
{
    m_contextMenu = &menu;
    menu.SelectFirst();
    TakeFocus();
    RedrawSoon();
}

// The pointers are cleared last, because the focus, mouse owner and submenu steps still need them.
// Advance calls this every frame while the window is inactive, so a redraw is asked for only when
// a menu was highlighted or shown.
void MenuBar::CloseMenus()
{
    if (GuiManager *gui = Service<GuiManager>::Get()) {
        // A click elsewhere has already given the focus away; then it stays there.
        if (gui->GetFocus() == this)
            gui->SetFocus(m_savedFocus);
        Widget const *owner = gui->GetMouseOwner();
        if (owner && (owner == this || owner == m_contextMenu || owner == m_current))
            gui->SetMouseOwner(nullptr);
    }
    if (m_current || m_contextMenu)
        RedrawSoon();
    if (m_current)
        m_current->CloseSubmenu();
    if (m_contextMenu)
        m_contextMenu->CloseSubmenu();
    m_savedFocus = nullptr;
    m_contextMenu = nullptr;
    m_open = false;
    m_current = nullptr;
}

// CloseMenus still calls CloseSubmenu on the menu, so this has to be called while the menu is
// intact.
void MenuBar::ForgetMenu(Menu *menu)
{
    if (m_contextMenu == menu || m_current == menu)
        CloseMenus();
}

void MenuBar::ForgetWidget(Widget *widget)
{
    if (m_savedFocus == widget)
        m_savedFocus = nullptr;
}

bool MenuBar::SubmenuTakesKey(int key) const
{
    if (!m_open || !m_current)
        return false;
    constexpr int kLeftKey = 37;
    return key == kLeftKey ? m_current->GetOpenSubmenu() != nullptr : m_current->SelectionOpensSubmenu();
}

Menu *MenuBar::Neighbour(int step) const
{
    int const count = int(m_menus.size());
    // Adding count keeps the index from going negative: with 3 menus, a step of -1 from the first
    // gives (0 - 1 + 3) % 3 = 2, the last.
    for (int i = 0; i < count; ++i)
        if (m_menus[size_t(i)].get() == m_current)
            return m_menus[size_t((i + step + count) % count)].get();
    return m_menus.empty() ? nullptr : m_menus.front().get();
}

// ---- Drawing ----------------------------------------------------------------------------

// The titles sit one pixel above the bar's top edge, in the band the frame leaves there.
void MenuBar::Render()
{
    ProfileScope section("MenuBar");
    GuiManager *gui = Service<GuiManager>::Get();
    InputManager const *input = Service<InputManager>::Get();
    if (gui && input && input->GetMouseY() < Top() + Height())
        gui->SetCursorKind(CursorKind::Arrow);
    GuiColours const &colours = CurrentGuiColours();
    DrawFilledRect(Left(), Top(), Width(), Height(), colours.frame);
    RenderTitles();
    if (m_current && m_open)
        m_current->Render();
    if (m_contextMenu)
        m_contextMenu->Render();
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    bool const showFps = gui && (gui->IsOverlayShown() || (prefs && prefs->GetInt("ShowFps") != 0));
    if (showFps) {
        SetTextColour(colours.textOnFrame);
        DrawStringF(GetPropFont(), gui->Width() - ScaledPixels(46), Top(), "FPS: %3d", GetFramePacer().GetFramesPerSecond());
    }
}

void MenuBar::RenderTitles() const
{
    GuiColours const &colours = CurrentGuiColours();
    TextRenderer const *font = GetPropFont();
    int const lineHeight = GuiLineHeight();
    // The highlight is 8 scaled pixels wider than the title on each side, and runs from 2 pixels
    // above the bar to 1 below it.
    if (m_current)
        DrawFilledRect(m_current->TitleStart() - ScaledPixels(8), Top() - 2,
                       m_current->TitleEnd() - m_current->TitleStart() + ScaledPixels(16), Height() + 3, colours.selection);
    for (auto const &menu : m_menus) {
        Colour const colour = menu.get() == m_current ? colours.textNormal : colours.textOnFrame;
        SetTextColour(colour);
        char const *title = menu->GetName();
        DrawString(font, menu->TitleStart(), Top() - 1, title);
        // A length of 1 measures the first letter alone, so the line marks the letter that goes
        // with Alt.
        DrawHLine(menu->TitleStart(), Top() + lineHeight - 2, TextWidth(font, title, 1), colour);
    }
}
