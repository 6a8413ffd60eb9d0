/*
 * Shows the preferences as a scrolling list and lets one value be edited in place. Commands and
 * clicks change three pieces of shared state: the selected row, held by name; the flag that says
 * the edit box is open; and the target scroll, which the displayed scroll glides towards in
 * Advance. Enter in the box leads to Commit, which hands the text to CommitSettingText and, if the
 * store changed, calls ApplySettingChange to remake fonts or colours by the setting's name prefix.
 * Drawing, clicks and the edit box's place share RowTop, so they agree even in the middle of a
 * glide.
 */
#include "gui/SettingsView.h"

#include "commands/StatusMessages.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/DocumentStatus.h"
#include "gui/DocumentZoom.h"
#include "gui/GuiColours.h"
#include "gui/GuiManager.h"
#include "gui/InterfaceScale.h"
#include "gui/Themes.h"
#include "gui/ScrollGlide.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "settings/PrefsManager.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr ScaledLength kValueX{300};
// At scale 1 the edit box spans 297 to 397 (see PlaceEditBox), so this column stays clear of it.
constexpr ScaledLength kEffectiveX{420};

// The current document's status: its language's name (empty for plain text) and its own
// settings; empty without a document.
DocumentStatus CurrentDocumentStatus()
{
    GuiManager *gui = Service<GuiManager>::Get();
    auto *source = gui ? dynamic_cast<DocumentStatusSource *>(gui->GetWidgetByName("CurrentDoc")) : nullptr;
    return source ? source->GetDocumentStatus() : DocumentStatus();
}
constexpr double kMaxGlideSeconds = 0.3;


// Reads the leading whole number, so "-3" gives -3, "2.7" gives 2, and a missing or wordy argument
// gives 0, which scrolls nothing.
double Number(char const *argument)
{
    return argument ? double(std::strtol(argument, nullptr, 10)) : 0.0;
}

// Compares as many characters as the prefix has, ignoring case, so "MainFont" matches both
// "MainFontName" and "mainfontsize".
bool StartsWith(std::string const &text, char const *prefix)
{
    return strncasecmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

// Builds the new font before touching the old one, so a name that cannot be made leaves the
// previous font in use and reports an error. On success the assignment destroys the old renderer,
// so a pointer to it taken before this call must not be used afterwards.
void RemakeFont(std::unique_ptr<TextRenderer> &font, PrefsManager const &prefs, char const *nameSetting,
                char const *sizeSetting)
{
    bool const antiAliased = prefs.GetInt("FontAntiAliasing") != 0;
    std::unique_ptr<TextRenderer> made =
        CreateTextRenderer(prefs.GetStringValue(nameSetting), ScaledFontSize(prefs.GetInt(sizeSetting)), antiAliased);
    if (made)
        font = std::move(made);
    else
        ShowError("Could not make the font %s", prefs.GetString(nameSetting)->ToText().c_str());
}

} // namespace

// Expects the new value to be in the store already, since the fonts are built from what is read
// back. The name's prefix picks the work: "MainFontSize" remakes the main and document fonts,
// "UiScale" all fonts, and "TabSize.python" matches nothing.
void ApplySettingChange(std::string const &name)
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    if (!prefs)
        return;
    Fonts *fonts = Service<Fonts>::Get();
    bool const scaled = StartsWith(name, "UiScale");
    // Comes before the fonts are remade, because their sizes go through ScaledFontSize.
    if (scaled)
        FollowDesktopScale();
    bool const allFonts = scaled || StartsWith(name, "FontAntiAliasing");
    if (fonts && (allFonts || StartsWith(name, "PropFont")))
        RemakeFont(fonts->prop, *prefs, "PropFontName", "PropFontSize");
    if (fonts && (allFonts || StartsWith(name, "MainFont")))
        RemakeFont(fonts->main, *prefs, "MainFontName", "MainFontSize");
    if (allFonts || StartsWith(name, "MainFont") || StartsWith(name, "DocumentZoom"))
        RemakeDocumentFont();
    if (StartsWith(name, "Gui") || StartsWith(name, "Theme"))
        RecolourWindow();
    // Documents and views read the rest (tab size, tabs as spaces, ...) where they use it.
}

// Lists the rows without languages first, so that a row can be selected before SetLanguages is
// called from outside.
SettingsView::SettingsView(Widget *parent) : Widget("SettingsView", parent, 20)
{
    SetLanguages({});
    if (!m_rows.empty())
        m_selected = m_rows.front().name;
    m_scrollBar.SetLineStep(30 * GuiLineHeight());
}

// Closes an open editor without storing its text. The selection is kept as a name, so it survives
// if that row is still listed; if not, MoveSelection starts again at the first row.
void SettingsView::SetLanguages(SettingsLanguages languages)
{
    m_languages = std::move(languages);
    m_rows.clear();
    if (PrefsManager const *prefs = Service<PrefsManager>::Get())
        m_rows = ListSettingRows(*prefs, m_languages);
    m_editing = false;
}

// ---- Commands --------------------------------------------------------------------------

Command<SettingsView> const SettingsView::kCommands[] = {
    {"VScroll", "Scroll the settings by pixels",
     [](SettingsView &v, char const *a) {
         v.m_targetScroll += Number(a);
         v.LimitScroll();
     },
     kCommandInternal, Takes("pixels")},
    {"VScrollLine", "Scroll the settings by lines",
     [](SettingsView &v, char const *a) {
         TextRenderer const *font = GetMainFont();
         v.m_targetScroll += Number(a) * (font ? font->GetCharHeight() : GuiLineHeight());
         v.LimitScroll();
     },
     kCommandInternal, Takes("lines")},
    {"PageUp", "Scroll the settings up a page",
     [](SettingsView &v, char const *) { v.m_targetScroll = std::max(v.m_targetScroll - v.Height(), 0.0); }},
    {"PageDown", "Scroll the settings down a page",
     [](SettingsView &v, char const *) { v.m_targetScroll += v.Height(); }},
    {"CursorUp", "Mark the setting above", [](SettingsView &v, char const *) { return v.MoveUpOrDown(true); }},
    {"CursorDown", "Mark the setting below", [](SettingsView &v, char const *) { return v.MoveUpOrDown(false); }},
    {"EditBoxReturn", "Keep the value typed", [](SettingsView &v, char const *) { v.Commit(); }, kCommandInternal},
    {"insert_text", "Type into the settings", [](SettingsView &v, char const *a) { return v.Type(a); },
     kCommandInternal, Takes("text")},
};

std::vector<CommandInfo> SettingsView::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

// Tries the base widget, then this view's table, then the open edit box. Because the table comes
// before the box, cursor keys and typed text reach the box through MoveUpOrDown and Type, while
// PageUp and PageDown keep scrolling the list during an edit.
CommandValue SettingsView::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (CommandValue value = Widget::HandleCommand(sender, command, argument); value.IsHandled())
        return value;
    if (CommandValue value = RunCommand(kCommands, *this, command, argument); value.IsHandled())
        return value;
    if (m_editing)
        return m_editBox.HandleCommand(sender, command, argument);
    return CommandValue::None();
}

// While a value is edited the keys go through its box's history, as in other boxes.
CommandValue SettingsView::MoveUpOrDown(bool up)
{
    if (m_editing)
        return m_editBox.HandleCommand(GetName(), up ? "HistoryPrev" : "HistoryNext", nullptr);
    MoveSelection(up ? -1 : 1);
    return CommandValue::Nothing();
}

// An open editor receives all text, Enter included. Otherwise a lone "\r" opens the editor and
// other text searches for a row, unless it starts with a blank or control character. The cast to
// unsigned keeps bytes above 127, as in UTF-8 letters, from counting as negative and being
// ignored.
CommandValue SettingsView::Type(char const *argument)
{
    if (m_editing)
        return m_editBox.HandleCommand(GetName(), "insert_text", argument);
    // Typed Enter reaches only the focused widget: the view itself.
    if (argument && std::string_view(argument) == "\r")
        StartEditing();
    else if (argument && static_cast<unsigned char>(argument[0]) > ' ')
        FindRowByTyping(argument);
    return CommandValue::Nothing();
}

Widget *SettingsView::GetWidgetByName(char const *name)
{
    if (HasName(name))
        return this;
    return m_editBox.GetWidgetByName(name);
}

// Does nothing without a store or a selection. Clearing the typed letters makes the next search
// after the edit start from scratch.
void SettingsView::StartEditing()
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    if (!prefs || m_selected.empty())
        return;
    m_editing = true;
    m_typed.clear();
    m_editBox.SetText(SettingEditText(*prefs, m_selected));
}

// Selects the row and scrolls it into sight.
void SettingsView::SelectRow(size_t index)
{
    // The index must be below the row count. Scrolls just as far as needed: with 20-pixel lines
    // and a height of 100, row 5 has its top at 100, and 100 + 20 + 4 passes the lower edge, so an
    // unscrolled list moves to 24. The typed letters are left alone, because FindRowByTyping calls
    // this between letters.
    m_selected = m_rows[index].name;
    m_editing = false;
    double const lineHeight = GuiLineHeight();
    double const top = double(index) * lineHeight;
    if (top < m_targetScroll)
        m_targetScroll = top;
    else if (top + lineHeight + 4 > m_targetScroll + Height())
        m_targetScroll = top + lineHeight + 4 - Height();
    LimitScroll();
}

void SettingsView::MoveSelection(int step)
{
    m_typed.clear();
    // An empty list has to stop here: the clamp below would get an upper limit of -1, under its
    // lower one.
    if (m_rows.empty())
        return;
    auto const at = std::find_if(m_rows.begin(), m_rows.end(), [&](SettingRow const &row) { return row.name == m_selected; });
    // A selection that is no longer listed goes to row 0 whatever the step. At either end the
    // clamp holds: row 0 with step -1 stays 0.
    int const index = at == m_rows.end() ? 0 : int(at - m_rows.begin()) + step;
    SelectRow(size_t(std::clamp(index, 0, int(m_rows.size()) - 1)));
}

// The letters typed so far, and this one, begin the name of the row to select; when no
// name begins so, this text starts the search again.
void SettingsView::FindRowByTyping(char const *text)
{
    auto find = [&](std::string const &prefix) {
        return std::find_if(m_rows.begin(), m_rows.end(), [&](SettingRow const &row) {
            return strncasecmp(row.name.c_str(), prefix.c_str(), prefix.size()) == 0;
        });
    };
    // Typing "t" then "a" searches for "ta". If "tax" then finds nothing, the search falls back to
    // "x" alone; if that fails too the selection stays, with "x" kept as the start of the next
    // search.
    m_typed += text;
    auto found = find(m_typed);
    if (found == m_rows.end()) {
        m_typed = text;
        found = find(m_typed);
    }
    if (found != m_rows.end())
        SelectRow(size_t(found - m_rows.begin()));
}

void SettingsView::Commit()
{
    if (!m_editing)
        return;
    // Editing ends whether or not the value is accepted, so after a refusal the row shows its
    // stored value again. The text goes into the box's history first, which keeps a refused entry
    // within reach of the next edit.
    m_editing = false;
    m_editBox.PushHistory();
    PrefsManager *prefs = Service<PrefsManager>::Get();
    if (!prefs)
        return;
    // An unchanged value skips ApplySettingChange, which could otherwise remake fonts for nothing.
    SettingCommit const result = CommitSettingText(*prefs, m_languages, m_selected, m_editBox.GetText());
    if (!result.error.empty())
        ShowError("%s", result.error.c_str());
    else if (result.changed)
        ApplySettingChange(m_selected);
}

// ---- Input -----------------------------------------------------------------------------

int SettingsView::RowTop(size_t index) const
{
    // Uses the displayed scroll, not the target, so rows are where the eye sees them. With Top
    // 100, scroll 45.7, 20-pixel lines and index 3 the result is 100 + 2 - 45 + 60 = 117.
    return Top() + 2 - int(m_displayedScroll) + int(index) * GuiLineHeight();
}

void SettingsView::LimitScroll()
{
    // The extra 2 matches the gap above the first row in RowTop. Fifty 20-pixel rows give a limit
    // of 1002, the whole content rather than the content less the view's height, so the last row
    // can be brought up to the top edge.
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
        // While the displayed scroll is still on its way another frame is requested; without it
        // the glide could stop halfway when nothing else causes a frame.
        if (GlideAxis(m_displayedScroll, m_targetScroll, rate, std::min(input->GetFrameSeconds(), kMaxGlideSeconds),
                      3, 0.1, true))
            GetFramePacer().RequestFrame();
        ClickRows(*input);
    }
    if (m_editing) {
        // Placed after the glide and the clicks, so that a box opened by this very click, or moved
        // by scrolling, has its rectangle before it takes input.
        PlaceEditBox();
        m_editBox.AdvanceInput();
    }
}

// Over the selected row's value.
void SettingsView::PlaceEditBox()
{
    // At scale 1 the box starts 3 pixels left of the value and 2 above the row, and its 4 extra
    // pixels of height leave 2 below.
    for (size_t index = 0; index < m_rows.size(); ++index)
        if (m_rows[index].name == m_selected)
            m_editBox.SetRect(Left() + kValueX - ScaledPixels(3), RowTop(index) - ScaledPixels(2), ScaledPixels(100),
                              GuiLineHeight() + ScaledPixels(4));
}

// A click selects a row; a click on the selected row opens its editor.
void SettingsView::ClickRows(InputManager const &input)
{
    if (!input.IsLeftButtonReleased() || !IsMouseOver())
        return;
    int const x = input.GetMouseX();
    int const y = input.GetMouseY();
    // The scroll bar's column and the open box are left out. The box reaches a little over the
    // neighbouring rows, so without this a click on its rim could select a neighbour and drop the
    // edit.
    if (x >= Left() + Width() - m_scrollBar.Width() || (m_editing && m_editBox.IsInside(x, y)))
        return;
    int const lineHeight = GuiLineHeight();
    for (size_t index = 0; index < m_rows.size(); ++index) {
        int const top = RowTop(index);
        if (y <= top || y >= top + lineHeight)
            continue;
        m_typed.clear();
        if (m_rows[index].name != m_selected) {
            // Set directly rather than through SelectRow, so the list does not scroll under the
            // pointer. Leaving another row's editor this way discards its text.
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
            // Rows partly outside still pass and are cut by the clip: with Top 100, height 200 and
            // 20-pixel rows, those with y from 80 to 300 are drawn.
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
    // The open editor takes the place of both the value and the effective text, so the two are
    // skipped for this row.
    if (selected && m_editing) {
        m_editBox.Draw(true);
        return;
    }
    if (PrefsManager const *prefs = Service<PrefsManager>::Get()) {
        std::string const value = SettingRowValue(*prefs, m_languages, row.name);
        DrawString(font, Left() + kValueX, y, value.c_str(), int(value.size()));
    }
    if (std::string const effective = EffectiveText(row); !effective.empty()) {
        SetTextColour(colours.textComment);
        DrawString(font, Left() + kEffectiveX, y, effective.c_str(), int(effective.size()));
    }
}

std::string SettingsView::EffectiveText(SettingRow const &row) const
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    PrefsItem const *item = prefs && !row.languageRow ? prefs->FindSetting(row.name.c_str()) : nullptr;
    if (!item || !item->m_perLanguage)
        return "";
    DocumentStatus const status = CurrentDocumentStatus();
    // The document's own settings win over the user's and the language's values: a TabSize of 2
    // found here gives "this document: 2 (.editorconfig)", and EffectiveSettingValue is not asked.
    if (auto const own = status.ownSettings.find(row.name); own != status.ownSettings.end())
        return "this document: " + std::to_string(own->second) + " (.editorconfig)";
    EffectiveSetting const effective = EffectiveSettingValue(*prefs, m_languages, row.name, status.language);
    return "this document: " + effective.value + " (" + effective.source + ")";
}

void SettingsView::RenderScrollBar(int contentHeight)
{
    int const width = m_scrollBar.Width();
    // The bar stops one bar width short of the bottom, leaving the corner square free.
    m_scrollBar.SetRect(Left() + Width() - width, Top(), width, Height() - width);
    m_scrollBar.SetContentSize(contentHeight);
    m_scrollBar.SetPageSize(Height() - 30);
    // The thumb follows the target, so it jumps at once while the rows glide after it.
    m_scrollBar.SetPosition(int(m_targetScroll));
    m_scrollBar.Render();
}
