/*
 * Lays out, runs and draws a popup menu together with the chain of submenus opened from it.
 * AddItem collects the items, and SetRect must follow before the menu is used, since it places the
 * rows and sets m_reachable, the number of leading items that fit the window. Selection, hit tests
 * and drawing stop at that count. Advance offers the input to the open submenu before handling it
 * here, and Choose either opens a submenu or closes the menus and sends the item's command.
 */
#include "gui/Menu.h"

#include "bindings/KeyboardShortcuts.h"
#include "bindings/KeySpec.h"
#include "commands/CommandSender.h"
#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextCells.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "gui/MenuBar.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "platform/KeyNames.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kLeftKey = 37;
constexpr int kUpKey = 38;
constexpr int kRightKey = 39;
constexpr int kDownKey = 40;
// Shown at the right of an item that opens a submenu.
constexpr char const *kSubmenuArrow = "\u25b8";
// The popup is drawn this far left of its reference edge.
constexpr ScaledLength kPopupIndent{8};

char Lower(char c)
{
    // The cast matters: tolower is undefined for negative values, which bytes above 127 become
    // where char is signed.
    return char(std::tolower(static_cast<unsigned char>(c)));
}

int RowHeight(MenuItem const &item, int lineHeight)
{
    // A separator takes half a row: at scale 1 with a line height of 16, a selectable item gets 20
    // pixels and a separator 10.
    return item.IsSelectable() ? lineHeight + ScaledPixels(4) : (lineHeight + ScaledPixels(4)) / 2;
}

std::string ShortcutText(ShortcutRecord const &record)
{
    return record.KeyText();
}

// The popup's height with the items up to (not including) the given one.
int HeightWith(std::vector<MenuItem> const &items, int count, int lineHeight)
{
    // Relies on yOffset, so LayOutItems must have run. Three text rows of line height 16 at scale
    // 1 have offsets 0, 20 and 40, which gives 40 + 16 + 9 = 65.
    return count == 0 ? 0 : items[size_t(count - 1)].yOffset + lineHeight + ScaledPixels(9);
}

} // namespace

// Returns 0 when the index is negative or past the label; callers take that as an item without a
// hotkey.
char MenuItem::HotkeyLetter() const
{
    if (hotkeyIndex < 0 || size_t(hotkeyIndex) >= label.size())
        return 0;
    return Lower(label[size_t(hotkeyIndex)]);
}

Menu::Menu(char const *title, Widget *parent) : Widget(title, parent, 20)
{
    SetStretch(false);
    SetFocusable(false);
}

Menu::~Menu()
{
    if (MenuBar *bar = FindMenuBar())
        bar->ForgetMenu(this);
}

// ---- Layout -----------------------------------------------------------------------------

void Menu::AddItem(MenuItem item)
{
    KeyboardShortcuts const *shortcuts = Service<KeyboardShortcuts>::Get();
    if (item.submenu) {
        item.shortcutText = kSubmenuArrow;
    } else if (shortcuts && item.HasCommand()) {
        char const *argument = item.argument ? item.argument->c_str() : nullptr;
        ShortcutRecord const *record = shortcuts->FindShortcut(item.object->c_str(), item.command->c_str(), argument);
        if (record)
            item.shortcutText = ShortcutText(*record);
    }
    if (!item.shortcutText.empty())
        m_shortcutWidth = std::max(m_shortcutWidth, TextWidth(GetPropFont(), item.shortcutText.c_str()));
    m_items.push_back(std::move(item));
}

void Menu::TruncateItems(size_t count)
{
    if (count >= m_items.size())
        return;
    // The open submenu may belong to an item about to be dropped, so it is closed while the items
    // are still there.
    CloseSubmenu();
    m_items.resize(count);
    m_reachable = std::min(m_reachable, int(count));
    if (m_selected >= int(count))
        m_selected = -1;
}

void Menu::LayOutItems()
{
    int const lineHeight = GuiLineHeight();
    int y = 0;
    for (MenuItem &item : m_items) {
        item.yOffset = y;
        y += RowHeight(item, lineHeight);
    }
}

// The width and height passed in are ignored, because the popup's size follows from its items;
// only the wanted corner counts, and even that is moved to keep the box in the window.
void Menu::SetRect(int x, int y, int, int)
{
    LayOutItems();
    int const lineHeight = GuiLineHeight();
    int widestLabel = 0;
    for (MenuItem const &item : m_items)
        widestLabel = std::max(widestLabel, TextWidth(GetPropFont(), item.label.c_str()));
    int const width = widestLabel + m_shortcutWidth + ScaledPixels(30);

    GuiManager const *gui = Service<GuiManager>::Get();
    // Without a known window size the limit is set so large that it neither cuts nor moves an
    // ordinary popup.
    int const windowWidth = gui && gui->Width() > 0 ? gui->Width() : 1 << 20;
    int const windowHeight = gui && gui->Height() > 0 ? gui->Height() : 1 << 20;
    // A popup taller than the window keeps the rows that fit whole.
    m_reachable = int(m_items.size());
    // The 2 is the border of the drawn box. With a window 50 high and three text rows of line
    // height 16 at scale 1, 65 + 2 is too tall but 45 + 2 fits, so m_reachable becomes 2.
    while (m_reachable > 0 && HeightWith(m_items, m_reachable, lineHeight) + 2 > windowHeight)
        --m_reachable;
    int const height = HeightWith(m_items, m_reachable, lineHeight);
    if (m_selected >= m_reachable)
        m_selected = -1;
    // The drawn box spans left - 8 .. left - 6 + width and top .. top + height + 2; the
    // lower bounds win, so a popup wider than the window starts at its left edge.
    int const left = std::max<int>(kPopupIndent, std::min(x, windowWidth - width - 2 + kPopupIndent));
    // In a window 600 high, a popup of height 150 asked for at y = 500 moves up to 448, so that
    // its box of 152 ends at 600.
    int const top = std::max(0, std::min(y, windowHeight - height - 2));
    Widget::SetRect(left, top, width, height);
}

// ---- Input ------------------------------------------------------------------------------

void Menu::MoveSelection(int step)
{
    int const count = m_reachable;
    if (count == 0)
        return;
    // From no selection, down starts at the first item and up at the last.
    int index = m_selected >= 0 ? m_selected : (step > 0 ? -1 : 0);
    // At most one lap: a menu of separators only keeps no selection.
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the remainder from going negative: in a menu of five, up from item 0
        // gives (0 - 1 + 5) % 5 = 4, the last item.
        index = (index + step + count) % count;
        if (m_items[size_t(index)].IsSelectable()) {
            m_selected = index;
            return;
        }
    }
}

void Menu::SelectFirst()
{
    m_selected = -1;
    MoveSelection(1);
}

// Case is ignored and the first match wins, so a letter used twice reaches only the earlier item.
// Items cut off by the window's height are not found.
int Menu::FindHotkey(char character) const
{
    char const wanted = Lower(character);
    for (int i = 0; i < m_reachable; ++i)
        if (char const letter = m_items[size_t(i)].HotkeyLetter(); letter && letter == wanted)
            return i;
    return -1;
}

// Checks the height only, so callers first make sure that the point is over this popup. Separators
// and the space around the rows give -1.
int Menu::ItemAt(int y) const
{
    int const lineHeight = GuiLineHeight();
    for (int i = 0; i < m_reachable; ++i) {
        MenuItem const &item = m_items[size_t(i)];
        int const rowTop = Top() + item.yOffset + ScaledPixels(7);
        if (item.IsSelectable() && y >= rowTop && y < rowTop + lineHeight + ScaledPixels(4))
            return i;
    }
    return -1;
}

bool Menu::IsOverOwnPopup(int x, int y) const
{
    // The same rectangle that Render fills, shifted by the indent and with the border included;
    // the two have to change together.
    int const left = Left() - kPopupIndent;
    return x >= left && x < left + Width() + 2 && y >= Top() && y < Top() + Height() + 2;
}

bool Menu::IsOverPopup(int x, int y) const
{
    return IsOverOwnPopup(x, y) || (m_openSubmenu && m_openSubmenu->IsOverPopup(x, y));
}

bool Menu::SelectionOpensSubmenu() const
{
    if (m_openSubmenu)
        return m_openSubmenu->SelectionOpensSubmenu();
    return m_selected >= 0 && m_selected < m_reachable && m_items[size_t(m_selected)].submenu;
}

// The index must be valid and its item must have a submenu, since neither is tested here. SetRect
// comes before SelectFirst because it sets the reachable count that the selection depends on.
void Menu::OpenSubmenu(int index, bool selectFirst)
{
    MenuItem const &item = m_items[size_t(index)];
    CloseSubmenu();
    m_selected = index;
    m_openSubmenu = item.submenu;
    // Beside this popup, its top edge level with the item's row.
    m_openSubmenu->SetRect(Left() + Width() - 1, Top() + item.yOffset, -1, -1);
    if (selectFirst)
        m_openSubmenu->SelectFirst();
    else
        m_openSubmenu->SetSelected(-1);
    GetFramePacer().ResetCounter();
}

void Menu::CloseSubmenu()
{
    if (!m_openSubmenu)
        return;
    // Closes the deeper levels first, so that none of them still has a submenu open when it is
    // shown again.
    m_openSubmenu->CloseSubmenu();
    m_openSubmenu = nullptr;
    GetFramePacer().ResetCounter();
}

void Menu::Advance()
{
    InputManager const *input = Service<InputManager>::Get();
    GuiManager *gui = Service<GuiManager>::Get();
    if (!input)
        return;
    if (gui && !gui->GetMouseOwner())
        gui->SetMouseOwner(this);
    // False means that the mouse has just moved back to another row of this popup; the frame then
    // goes on here, so that FollowMouse can select that row at once.
    if (m_openSubmenu && AdvanceSubmenu(*input))
        return;
    if (input->WasKeyPressed(kUpKey))
        MoveSelection(-1);
    else if (input->WasKeyPressed(kDownKey))
        MoveSelection(1);
    FollowMouse(*input);

    for (char const typed : input->GetCharacters()) {
        if (int const index = FindHotkey(typed); index >= 0) {
            Choose(index);
            return;
        }
    }
    if (m_selected < 0 || m_selected >= m_reachable)
        return;
    // Enter chooses whatever item is selected, while the right key counts only on an item with a
    // submenu.
    bool const keyboard = input->WasKeyPressed(InputManager::kKeyEnter) ||
                          (input->WasKeyPressed(kRightKey) && m_items[size_t(m_selected)].submenu);
    // FollowMouse may have opened a submenu in this very frame; a button release must not then
    // choose the same item again.
    if (keyboard || (input->IsLeftButtonReleased() && !m_openSubmenu)) {
        // Opening a submenu keeps the mouse with the menu; only choosing a final item gives it up.
        if (gui && !m_items[size_t(m_selected)].submenu)
            gui->SetMouseOwner(nullptr);
        Choose(m_selected);
    }
}

// Returns true when the frame's input is used up, either by the submenu or by the key that closed
// it.
bool Menu::AdvanceSubmenu(InputManager const &input)
{
    bool const backKey = input.WasKeyPressed(kLeftKey) || input.WasKeyPressed(InputManager::kKeyEscape);
    // A back key is left to the innermost popup, so one press closes one level and not the whole
    // chain.
    bool const back = backKey && !m_openSubmenu->GetOpenSubmenu();
    int const x = input.GetMouseX();
    int const y = input.GetMouseY();
    bool mouseBack = false;
    // Only a moving mouse can close the submenu; one resting on this popup would otherwise undo
    // what the keyboard opened.
    if ((input.GetMouseDX() != 0 || input.GetMouseDY() != 0) && IsOverOwnPopup(x, y) &&
        !m_openSubmenu->IsOverPopup(x, y)) {
        int const under = ItemAt(y);
        // The selected row is the one that opened the submenu, so moving along it keeps the
        // submenu open.
        mouseBack = under >= 0 && under != m_selected;
    }
    if (!back && !mouseBack) {
        m_openSubmenu->Advance();
        return true;
    }
    CloseSubmenu();
    return back;
}

// The item under a moving mouse is selected (and its submenu opened); off the popup,
// nothing is.
void Menu::FollowMouse(InputManager const &input)
{
    // A resting mouse leaves the selection alone, so the arrow keys work while the pointer lies
    // over the popup.
    if (input.GetMouseDX() == 0 && input.GetMouseDY() == 0)
        return;
    int const x = input.GetMouseX();
    int const y = input.GetMouseY();
    if (!IsOverOwnPopup(x, y)) {
        if (!m_openSubmenu)
            m_selected = -1;
        return;
    }
    int const under = ItemAt(y);
    if (under < 0 || under == m_selected)
        return;
    m_selected = under;
    GetFramePacer().ResetCounter();
    if (m_items[size_t(under)].submenu)
        OpenSubmenu(under, false);
}

void Menu::Choose(int index)
{
    if (index < 0 || size_t(index) >= m_items.size())
        return;
    if (m_items[size_t(index)].submenu) {
        OpenSubmenu(index, true);
        return;
    }
    if (!m_items[size_t(index)].object)
        return;
    // Copies: the command may destroy the widget that owns this menu.
    MenuItem const item = m_items[size_t(index)];
    if (MenuBar *bar = FindMenuBar())
        bar->CloseMenus();
    // An item with an object but no command ends here, having closed the menus.
    if (!item.command)
        return;
    SendCommandAndFree("MenuItem", item.object->c_str(), item.command->c_str(),
                       item.argument ? item.argument->c_str() : nullptr);
}

// ---- Drawing ----------------------------------------------------------------------------

void Menu::Render()
{
    ProfileScope section("Menu");
    GuiColours const &colours = CurrentGuiColours();
    int const left = Left() - kPopupIndent;
    int const top = Top();
    DrawBevelBox(left, top, Width() + 2, Height() + 2, colours.frameAccent, colours.frameMid);
    DrawFilledRect(left + 1, top + 1, Width(), Height(), colours.frame);

    if (InputManager const *input = Service<InputManager>::Get()) {
        int const x = input->GetMouseX();
        int const y = input->GetMouseY();
        if (x > left && x < left + Width() + 1 && y > top && y < top + Height() + 1)
            if (GuiManager *gui = Service<GuiManager>::Get())
                gui->SetCursorKind(CursorKind::Arrow);
    }
    if (m_selected >= 0 && m_selected < m_reachable)
        DrawFilledRect(left + 2, top + ScaledPixels(4) + m_items[size_t(m_selected)].yOffset, Width() - 3,
                       GuiLineHeight() + ScaledPixels(4),
                       colours.frameAccent);
    SetTextColour(colours.textOnFrame);
    for (int i = 0; i < m_reachable; ++i)
        RenderItem(m_items[size_t(i)], left, top);
    // Drawn last, since a submenu beside this popup overlaps its right edge.
    if (m_openSubmenu)
        m_openSubmenu->Render();
}

void Menu::RenderItem(MenuItem const &item, int left, int top) const
{
    GuiColours const &colours = CurrentGuiColours();
    int const y = top + item.yOffset;
    if (!item.IsSelectable()) {
        int const inset = ScaledPixels(7);
        int const middle = y + inset;
        DrawHLine(left + inset, middle, Width() - ScaledPixels(10), colours.frameMid);
        DrawHLine(left + inset, middle + 1, Width() - ScaledPixels(10), colours.frameAccent);
        return;
    }
    TextRenderer const *font = GetPropFont();
    char const *label = item.label.c_str();
    int const textLeft = left + ScaledPixels(10);
    int const textTop = y + ScaledPixels(4);
    DrawString(font, textLeft, textTop, label);
    if (item.HotkeyLetter()) {
        size_t const at = size_t(item.hotkeyIndex);
        // hotkeyIndex counts bytes, so the character's byte length is looked up to underline the
        // whole of it.
        int const letterBytes = int(TextCells::NextCharStart(item.label, at) - at);
        DrawHLine(textLeft + TextWidth(font, label, item.hotkeyIndex), textTop + GuiLineHeight(),
                  TextWidth(font, label + at, letterBytes), colours.textOnFrame);
    }
    if (!item.shortcutText.empty())
        DrawStringRightF(font, left + Width() - ScaledPixels(7), textTop, "%s", item.shortcutText.c_str());
}
