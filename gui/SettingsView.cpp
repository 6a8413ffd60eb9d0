#include "gui/SettingsView.h"

#include "commands/StatusMessages.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiColours.h"
#include "gui/GuiManager.h"
#include "gui/ScrollGlide.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "settings/PrefsManager.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr int kValueX = 300;
constexpr double kMaxGlideSeconds = 0.3;

bool Is(char const *command, char const *name)
{
    return command && strcasecmp(command, name) == 0;
}

double Number(char const *argument)
{
    return argument ? double(std::strtol(argument, nullptr, 10)) : 0.0;
}

bool StartsWith(std::string const &text, char const *prefix)
{
    return strncasecmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

void RemakeFont(std::unique_ptr<TextRenderer> &font, PrefsManager const &prefs, char const *nameSetting,
                char const *sizeSetting)
{
    bool const antiAliased = prefs.GetInt("FontAntiAliasing") != 0;
    std::unique_ptr<TextRenderer> made =
        CreateTextRenderer(prefs.GetStringValue(nameSetting), prefs.GetInt(sizeSetting), antiAliased);
    if (made)
        font = std::move(made);
    else
        ShowError("Could not make the font %s", prefs.GetString(nameSetting)->ToText().c_str());
}

} // namespace

void ApplySettingChange(std::string const &name)
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    if (!prefs)
        return;
    Fonts *fonts = Service<Fonts>::Get();
    if (fonts && (StartsWith(name, "PropFont") || StartsWith(name, "FontAntiAliasing")))
        RemakeFont(fonts->prop, *prefs, "PropFontName", "PropFontSize");
    if (fonts && (StartsWith(name, "MainFont") || StartsWith(name, "FontAntiAliasing")))
        RemakeFont(fonts->main, *prefs, "MainFontName", "MainFontSize");
    if (GuiManager *gui = Service<GuiManager>::Get(); gui && StartsWith(name, "Gui"))
        gui->SetColours(LoadGuiColours());
    // Documents and views read the rest (tab size, tabs as spaces, ...) where they use it.
}

SettingsView::SettingsView(Widget *parent) : Widget("SettingsView", parent, 20)
{
    SetLanguages({});
    if (!m_rows.empty())
        m_selected = m_rows.front().name;
    m_scrollBar.SetLineStep(30 * GuiLineHeight());
}

void SettingsView::SetLanguages(SettingsLanguages languages)
{
    m_languages = std::move(languages);
    m_rows.clear();
    if (PrefsManager const *prefs = Service<PrefsManager>::Get())
        m_rows = ListSettingRows(*prefs, m_languages);
    m_editing = false;
}

// ---- Commands --------------------------------------------------------------------------

char *SettingsView::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (char *result = Widget::HandleCommand(sender, command, argument))
        return result;
    if (Is(command, "VScroll")) {
        m_targetScroll += Number(argument);
        LimitScroll();
    } else if (Is(command, "VScrollLine")) {
        TextRenderer const *font = GetMainFont();
        m_targetScroll += Number(argument) * (font ? font->GetCharHeight() : GuiLineHeight());
        LimitScroll();
    } else if (Is(command, "PageUp")) {
        m_targetScroll = std::max(m_targetScroll - Height(), 0.0);
    } else if (Is(command, "PageDown")) {
        m_targetScroll += Height();
    } else if (Is(command, "CursorUp") || Is(command, "CursorDown")) {
        if (!m_editing)
            MoveSelection(Is(command, "CursorDown") ? 1 : -1);
    } else if (Is(command, "EditBoxReturn")) {
        Commit();
    } else if (Is(command, "insert_text")) {
        if (m_editing)
            return m_editBox.HandleCommand(sender, command, argument);
        // Typed Enter reaches only the focused widget: the view itself.
        if (argument && std::string_view(argument) == "\r")
            StartEditing();
        else if (argument && static_cast<unsigned char>(argument[0]) >= ' ')
            SelectByTyping(argument);
    } else if (m_editing) {
        return m_editBox.HandleCommand(sender, command, argument);
    } else {
        return nullptr;
    }
    return CommandNothing();
}

Widget *SettingsView::GetWidgetByName(char const *name)
{
    if (HasName(name))
        return this;
    return m_editBox.GetWidgetByName(name);
}

// ---- Choosing a row with the keyboard

int SettingsView::SelectedIndex() const
{
    for (size_t index = 0; index < m_rows.size(); ++index)
        if (m_rows[index].name == m_selected)
            return int(index);
    return -1;
}

void SettingsView::Select(size_t index)
{
    m_selected = m_rows[index].name;
    // Scrolled just far enough that the whole row shows.
    double const top = double(index) * GuiLineHeight();
    if (top < m_targetScroll)
        m_targetScroll = top;
    else if (top + GuiLineHeight() + 4 > m_targetScroll + Height())
        m_targetScroll = top + GuiLineHeight() + 4 - Height();
    LimitScroll();
}

void SettingsView::MoveSelection(int step)
{
    m_typed.clear();
    if (m_rows.empty())
        return;
    int const index = std::clamp(SelectedIndex() + step, 0, int(m_rows.size()) - 1);
    Select(size_t(index));
}

// The typed letters so far pick the first row whose name begins with them (any case); a
// letter that fits none starts the search again from itself.
void SettingsView::SelectByTyping(std::string_view typed)
{
    auto const find = [this](std::string const &start) {
        for (size_t index = 0; index < m_rows.size(); ++index)
            if (strncasecmp(m_rows[index].name.c_str(), start.c_str(), start.size()) == 0)
                return int(index);
        return -1;
    };
    m_typed += typed;
    int found = find(m_typed);
    if (found < 0) {
        m_typed = std::string(typed);
        found = find(m_typed);
    }
    if (found >= 0)
        Select(size_t(found));
}

void SettingsView::StartEditing()
{
    m_typed.clear();
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    if (!prefs || m_selected.empty())
        return;
    m_editing = true;
    m_editBox.SetText(SettingEditText(*prefs, m_selected));
}

void SettingsView::Commit()
{
    if (!m_editing)
        return;
    m_editing = false;
    m_editBox.PushHistory();
    PrefsManager *prefs = Service<PrefsManager>::Get();
    if (!prefs)
        return;
    SettingCommit const result = CommitSettingText(*prefs, m_languages, m_selected, m_editBox.GetText());
    if (!result.error.empty())
        ShowError("%s", result.error.c_str());
    else if (result.changed)
        ApplySettingChange(m_selected);
}

// ---- Input -----------------------------------------------------------------------------

int SettingsView::RowTop(size_t index) const
{
    return Top() + 2 - int(m_displayedScroll) + int(index) * GuiLineHeight();
}

void SettingsView::LimitScroll()
{
    double const content = double(m_rows.size()) * GuiLineHeight() + 2;
    m_targetScroll = std::clamp(m_targetScroll, 0.0, std::max(content, 0.0));
}

void SettingsView::Advance()
{
    if (IsHidden())
        return;
    ProfileScope section("SettingsView");
    m_scrollBar.Advance();
    InputManager const *input = Service<InputManager>::Get();
    if (input) {
        PrefsManager const *prefs = Service<PrefsManager>::Get();
        double const rate = 3.0 * SaneScrollRate(prefs ? prefs->GetScrollRate() : 1.0f);
        if (GlideAxis(m_displayedScroll, m_targetScroll, rate, std::min(input->GetFrameSeconds(), kMaxGlideSeconds),
                      3, 0.1, true))
            GetFramePacer().ResetCounter();
        ClickRows(*input);
    }
    if (m_editing) {
        PlaceEditBox();
        m_editBox.AdvanceInput();
    }
}

// Over the selected row's value.
void SettingsView::PlaceEditBox()
{
    for (size_t index = 0; index < m_rows.size(); ++index)
        if (m_rows[index].name == m_selected)
            m_editBox.SetRect(Left() + kValueX - 3, RowTop(index) - 2, 100, GuiLineHeight() + 4);
}

// A click selects a row; a click on the selected row opens its editor.
void SettingsView::ClickRows(InputManager const &input)
{
    if (!input.IsLeftButtonReleased() || !IsMouseOver())
        return;
    int const x = input.GetMouseX();
    int const y = input.GetMouseY();
    if (x >= Left() + Width() - m_scrollBar.Width() || (m_editing && m_editBox.IsInside(x, y)))
        return;
    int const lineHeight = GuiLineHeight();
    for (size_t index = 0; index < m_rows.size(); ++index) {
        int const top = RowTop(index);
        if (y <= top || y >= top + lineHeight)
            continue;
        if (m_rows[index].name != m_selected) {
            m_selected = m_rows[index].name;
            m_editing = false;
        } else if (!m_editing) {
            StartEditing();
        }
        return;
    }
}

// ---- Drawing ---------------------------------------------------------------------------

void SettingsView::Render()
{
    ProfileScope section("SettingsView");
    bool const focused = IsFocused();
    FillBackground(Left(), Top(), Width(), Height(), focused);
    int const lineHeight = GuiLineHeight();
    {
        ScopedClip clip(Left(), Top(), Width(), Height());
        for (size_t index = 0; index < m_rows.size(); ++index) {
            int const y = RowTop(index);
            if (y >= Top() - lineHeight && y <= Top() + Height())
                RenderRow(m_rows[index], y, lineHeight, focused);
        }
    }
    RenderScrollBar(int(m_rows.size()) * lineHeight + 2);
}

void SettingsView::RenderRow(SettingRow const &row, int y, int lineHeight, bool focused)
{
    GuiColours const &colours = CurrentGuiColours();
    bool const selected = row.name == m_selected;
    InputManager const *input = Service<InputManager>::Get();
    bool const windowActive = !input || input->IsWindowActive();
    if (selected)
        DrawFilledRect(Left(), y, Width() - m_scrollBar.Width(), lineHeight,
                       focused && windowActive ? colours.selection : colours.selectionFaded);
    SetTextColour(colours.textNormal);
    TextRenderer const *font = GetPropFont();
    if (!font)
        return;
    DrawString(font, Left() + (row.languageRow ? 14 : 4), y, row.name.c_str());
    if (selected && m_editing) {
        m_editBox.Draw(true);
        return;
    }
    if (PrefsManager const *prefs = Service<PrefsManager>::Get()) {
        std::string const value = SettingRowValue(*prefs, m_languages, row.name);
        DrawString(font, Left() + kValueX, y, value.c_str(), int(value.size()));
    }
}

void SettingsView::RenderScrollBar(int contentHeight)
{
    int const width = m_scrollBar.Width();
    m_scrollBar.SetRect(Left() + Width() - width, Top(), width, Height() - width);
    m_scrollBar.SetContentSize(contentHeight);
    m_scrollBar.SetPageSize(Height() - 30);
    m_scrollBar.SetPosition(int(m_targetScroll));
    m_scrollBar.Render();
}
