/*
 * Shows Python's output as scrolling, selectable text with an input line beneath it. A typed line
 * passes through RunInputLine, which echoes it and runs it once the statement is complete; text to
 * show arrives through AppendOutput. Scrolling is held in pixels twice: commands and cursor moves
 * set m_targetScroll, and Advance clamps it and eases m_scrollCurrent, the position drawn, towards
 * it. Both depend on the line height, so FollowLineHeight has to run before either is changed by a
 * number of lines. Mouse positions and drawing both go through ExpandTabs, which keeps clicks and
 * text in step.
 */
#include "scripting/PythonConsole.h"

#include "commands/CommandArguments.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextCells.h"
#include "foundation/TextRenderer.h"
#include "gui/ContainerTabbed.h"
#include "gui/GuiManager.h"
#include "gui/MenuBar.h"
#include "gui/ScrollGlide.h"
#include "gui/WidgetDrawing.h"
#include "platform/Clipboard.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "scripting/ConsoleStatement.h"
#include "scripting/PythonInterpreter.h"
#include "settings/PrefsItem.h"
#include "settings/PrefsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <strings.h>

namespace {

constexpr char const kPrompt[] = ">>> ";
constexpr char const kContinuationPrompt[] = "... ";
constexpr int kTabWidth = 8;
constexpr int kMenuKey = 93;
constexpr double kMaxGlideSeconds = 0.2;


bool StartsWith(char const *command, char const *prefix)
{
    return command && strncasecmp(command, prefix, strlen(prefix)) == 0;
}

// A missing or non-numeric argument counts as 0, so a scroll command without a number moves
// nothing.
int Number(char const *argument)
{
    return argument ? int(std::strtol(argument, nullptr, 10)) : 0;
}

// May still be null when neither font exists; callers check before measuring or drawing.
TextRenderer const *ConsoleFont()
{
    TextRenderer const *font = GetMainFont();
    return font ? font : GetPropFont();
}

// The line as drawn: tabs as blanks up to the next multiple of eight columns, and no
// more than the bytes a line shows.
std::string ExpandTabs(std::string_view line)
{
    std::string shown;
    int column = 0;
    for (size_t at = 0; at < line.size() && shown.size() < PythonConsole::kMaxShownBytes;) {
        size_t const next = TextCells::NextCharStart(line, at);
        // A tab's width depends on the column it starts in: in "ab\tc" it starts at column 2,
        // fills 6 cells, and "c" lands at column 8.
        int const cells = TextCells::CharCells(line, at, column, kTabWidth);
        if (line[at] == '\t')
            shown.append(size_t(cells), ' ');
        else
            shown.append(line.substr(at, next - at));
        column += cells;
        at = next;
    }
    // The last step may overshoot the limit by a tab's blanks or a character of several bytes. The
    // cut falls at a character's start, so no half character is drawn.
    if (shown.size() > PythonConsole::kMaxShownBytes)
        shown.resize(TextCells::CharStart(shown, PythonConsole::kMaxShownBytes));
    return shown;
}

} // namespace

PythonConsole::PythonConsole(Widget *parent) : Widget("PythonOutput", parent, 20)
{
    m_scrollBar.SetLineStep(30 * LineHeight());
    m_scrollBar.SetWheelLineHeight(LineHeight());
    MenuItem copy;
    copy.label = "Copy";
    copy.object = "PythonOutput";
    copy.command = "Copy";
    m_contextMenu.AddItem(copy);
    AppendOutput(kPrompt);
}

int PythonConsole::LineHeight() const
{
    // Never below 1, because the layout and scrolling code divides by it; 16 stands in while there
    // is no font.
    TextRenderer const *font = ConsoleFont();
    return font ? std::max(font->GetCharHeight(), 1) : 16;
}

// ---- Layout ----------------------------------------------------------------------------

void PythonConsole::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    m_inputBox.SetRect(left + 2, top + height - kInputHeight - 2, width - m_scrollBar.Width() - 3, kInputHeight);
}

// The console answers to its own name first; other names are passed to the input line, which is a
// member of this widget.
Widget *PythonConsole::GetWidgetByName(char const *name)
{
    if (HasName(name))
        return this;
    return m_inputBox.GetWidgetByName(name);
}

// ---- Commands --------------------------------------------------------------------------

namespace {

constexpr CommandArgument kSelect = MayTake("select=true");

} // namespace

// The scroll entries change only m_targetScroll and do not check its range; the next visible
// Advance clamps it and glides there. The cursor entries return MoveCursor's answer, so a movement
// that could not be made is reported as such.
Command<PythonConsole> const PythonConsole::kCommands[] = {
    {"EditBoxReturn", "Run the typed line", [](PythonConsole &c, char const *) { c.RunInputLine(); },
     kCommandInternal},
    {"InsertLine", "Add a line to the console's output",
     [](PythonConsole &c, char const *a) { c.AppendOutput(a ? a : ""); }, kCommandInternal, Takes("text")},
    {"Insert", "Add a text to the console's output", [](PythonConsole &c, char const *a) { c.AppendOutput(a ? a : ""); },
     kCommandInternal, Takes("text")},
    {"CursorUp", "Move the cursor up a line", [](PythonConsole &c, char const *a) { return c.MoveCursor("Up", a); }, 0, kSelect},
    {"CursorDown", "Move the cursor down a line", [](PythonConsole &c, char const *a) { return c.MoveCursor("Down", a); }, 0, kSelect},
    {"CursorLeft", "Move the cursor left", [](PythonConsole &c, char const *a) { return c.MoveCursor("Left", a); }, 0, kSelect},
    {"CursorRight", "Move the cursor right", [](PythonConsole &c, char const *a) { return c.MoveCursor("Right", a); }, 0, kSelect},
    {"CursorWordLeft", "Move the cursor to the previous word", [](PythonConsole &c, char const *a) { return c.MoveCursor("WordLeft", a); }, 0, kSelect},
    {"CursorWordRight", "Move the cursor to the next word", [](PythonConsole &c, char const *a) { return c.MoveCursor("WordRight", a); }, 0, kSelect},
    {"CursorHome", "Move the cursor to the start of the line", [](PythonConsole &c, char const *a) { return c.MoveCursor("Home", a); }, 0, kSelect},
    {"CursorEnd", "Move the cursor to the end of the line", [](PythonConsole &c, char const *a) { return c.MoveCursor("End", a); }, 0, kSelect},
    {"CursorTop", "Move the cursor to the top", [](PythonConsole &c, char const *a) { return c.MoveCursor("Top", a); }, 0, kSelect},
    {"CursorBottom", "Move the cursor to the bottom", [](PythonConsole &c, char const *a) { return c.MoveCursor("Bottom", a); }, 0, kSelect},
    {"Copy", "Copy the console's selection", [](PythonConsole &c, char const *) { c.Copy(); }},
    {"PageUp", "Scroll the console up a page", [](PythonConsole &c, char const *a) { c.PageMove(-1, a); }, 0,
     kSelect},
    {"PageDown", "Scroll the console down a page", [](PythonConsole &c, char const *a) { c.PageMove(1, a); }, 0,
     kSelect},
    {"VScroll", "Scroll the console by pixels",
     [](PythonConsole &c, char const *a) { c.m_targetScroll += float(Number(a)); }, kCommandInternal,
     Takes("pixels")},
    {"VScrollLine", "Scroll the console by lines",
     [](PythonConsole &c, char const *a) { c.m_targetScroll += float(Number(a) * c.LineHeight()); },
     kCommandInternal, Takes("lines")},
    {"SelectAll", "Select the whole console", [](PythonConsole &c, char const *) { c.m_text.SelectAll(); }},
};

std::vector<CommandInfo> PythonConsole::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue PythonConsole::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (!command)
        return CommandValue::None();
    FollowLineHeight(); // before any scrolling by lines
    // Typing and the typed lines' history belong to the input line.
    if (StartsWith(command, "History") || strcasecmp(command, "insert_text") == 0)
        return m_inputBox.HandleCommand(sender, command, argument);
    // The console's own table comes after the input line's commands and before the base widget,
    // which gets whatever is left unhandled.
    if (CommandValue value = RunCommand(kCommands, *this, command, argument); value.IsHandled())
        return value;
    return Widget::HandleCommand(sender, command, argument);
}

CommandValue PythonConsole::MoveCursor(char const *movement, char const *argument)
{
    // Kept so that AdvanceMouse can start a selection from where the cursor stood before the move.
    m_cursorBeforeCommand = m_text.Cursor();
    if (!m_text.Move(movement, GetBoolArg(argument, "select")))
        return CommandValue::None();
    AfterCursorMove();
    return CommandValue::Nothing();
}

void PythonConsole::PageMove(int sign, char const *argument)
{
    // A page is at least one line, even in a console lower than a line. With a height of 320 and
    // lines of 16 it is 20 lines, and both the view and the cursor move by that much.
    int const lines = std::max(Height() / LineHeight(), 1);
    m_targetScroll += float(sign * lines * LineHeight());
    m_cursorBeforeCommand = m_text.Cursor();
    m_text.MoveLines(sign * lines, GetBoolArg(argument, "select"));
    AfterCursorMove();
}

// The line is echoed, joined to a statement waiting for more, and run once Python says
// the statement is complete.
void PythonConsole::RunInputLine()
{
    // History and text are taken before SetText empties the box.
    m_inputBox.PushHistory();
    std::string const line = m_inputBox.GetText();
    AppendOutput(line + "\n");
    // An empty line typed within a block still adds its "\n", so the joined source is not empty
    // and reaches Python, which can then see the block as finished.
    std::string const source = m_pendingSource.empty() ? line : m_pendingSource + "\n" + line;
    // Cleared before any of the returns below; only an incomplete statement puts it back, so a
    // finished or refused one can't leak into the next.
    m_pendingSource.clear();
    m_inputBox.SetText("");
    if (source.empty() || source.front() == '#')
        return; // the next line goes after the echo, as at Python's own prompt
    if (!IsPythonRunning()) {
        AppendOutput("Python is not running\n");
        AppendOutput(kPrompt);
        return;
    }
    if (RunConsoleStatement(source) == ConsoleOutcome::Incomplete) {
        m_pendingSource = source;
        AppendOutput(kContinuationPrompt);
        return;
    }
    // Output that did not end its line keeps the prompt off it.
    if (!m_text.Lines().back().empty())
        AppendOutput("\n");
    AppendOutput(kPrompt);
}

void PythonConsole::AppendOutput(std::string_view text)
{
    // The drop below is turned into pixels at the current line height, so m_scrollCurrent has to
    // be in that height first.
    FollowLineHeight();
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    // Read at every append, so a changed preference takes effect with the next output. Values
    // below 1 count as 1.
    if (PrefsItem const *lines = prefs ? prefs->FindSetting("ConsoleScrollBackLines") : nullptr)
        m_text.SetLineLimit(static_cast<size_t>(std::max(lines->GetIntValue(), 1)));
    // DroppedLines is compared before and after the append: 3 more lines gone at a height of 16
    // move the shown position up by 48 pixels.
    size_t const droppedBefore = m_text.DroppedLines();
    m_text.Append(text);
    // Lines that went from the top take the shown position with them: what is on screen
    // stays where it is.
    float const dropped = float(m_text.DroppedLines() - droppedBefore) * float(LineHeight());
    m_scrollCurrent = std::max(0.0f, m_scrollCurrent - dropped);
    // The newest output comes into view.
    m_targetScroll = NewestInView(LineHeight());
}

// The scroll that brings the newest output into view, for lines of this height.
float PythonConsole::NewestInView(int lineHeight) const
{
    // The text's height plus the input line, less the widget's height. It is negative when
    // everything fits; ClampScroll turns that into 0.
    return float(lineHeight) * float(m_text.LineCount()) + float(kInputHeight) - float(Height());
}

void PythonConsole::Copy() const
{
    // With nothing selected the clipboard keeps what it held.
    std::string const text = m_text.SelectedText();
    if (!text.empty())
        SetClipboardText(text);
}

// Keeps the cursor's line in view.
void PythonConsole::AfterCursorMove()
{
    // Tells the next AdvanceMouse that the cursor moved by a command and not by the mouse.
    m_cursorMovedByCommand = true;
    int const lineHeight = LineHeight();
    float const cursorTop = float(m_text.Cursor().line) * float(lineHeight);
    // The first line wholly in view, reckoned from the target and not from the gliding position,
    // so that quick repeated moves add up. A target of 40 with lines of 16 gives 48; with ten
    // lines in view the last one then starts at 192.
    float const firstVisible = std::ceil(m_targetScroll / float(lineHeight)) * float(lineHeight);
    float const viewLines = float(std::max((Height() - kInputHeight) / lineHeight, 1));
    float const lastVisibleTop = firstVisible + (viewLines - 1) * float(lineHeight);
    // A cursor above the view brings its line to the top. One on the last line or below scrolls a
    // line further than needed: at 192 in the example the target grows by 16, leaving a line
    // visible beneath it.
    if (cursorTop < firstVisible)
        m_targetScroll = std::max(cursorTop, 0.0f);
    else if (cursorTop >= lastVisibleTop)
        m_targetScroll += cursorTop - lastVisibleTop + float(lineHeight);
}

// ---- Input -----------------------------------------------------------------------------

void PythonConsole::Advance()
{
    // A hidden console takes no input and does not glide, though commands and output still change
    // its text and target.
    if (IsHidden())
        return;
    ProfileScope section("PythonWindow");
    FollowLineHeight();
    GuiManager *gui = Service<GuiManager>::Get();
    if (InputManager const *input = Service<InputManager>::Get()) {
        bool const mouseFree = !gui || !gui->GetMouseOwner();
        if (gui && mouseFree && IsOverText(*input))
            gui->SetCursorKind(CursorKind::TextBeam);
        OfferContextMenu(*input, gui);
        AdvanceMouse(*input, gui);
        // Clamping follows everything that may have moved the target this frame and comes before
        // the glide, which would otherwise head for a place out of range.
        ClampScroll();
        // The cap keeps one long frame from making the glide leap: it counts as 0.2 seconds at
        // most.
        Glide(std::min(input->GetFrameSeconds(), kMaxGlideSeconds));
    }
    m_scrollBar.Advance();
    m_inputBox.AdvanceInput();
}

bool PythonConsole::IsOverText(InputManager const &input) const
{
    int const x = input.GetMouseX();
    int const y = input.GetMouseY();
    // Leaves out the scroll bar's strip and the input line, so presses there are not taken as
    // clicks in the text.
    return IsMouseOver() && x > Left() && x < Left() + Width() - m_scrollBar.Width() &&
           y < Top() + Height() - kInputHeight - 2;
}

void PythonConsole::OfferContextMenu(InputManager const &input, GuiManager *gui)
{
    MenuBar *bar = FindMenuBar();
    if (!bar)
        return;
    if (IsOverText(input) && input.IsButtonReleased(MouseButton::Right)) {
        m_contextMenu.SetRect(input.GetMouseX(), input.GetMouseY(), -1, -1);
    } else if (gui && gui->GetFocus() == this && input.WasKeyReleased(kMenuKey)) {
        // Opened from the keyboard, the menu appears at the text cursor. Its height on screen
        // comes from m_scrollCurrent, since that is where the line is drawn at this moment.
        ConsolePosition const cursor = m_text.Cursor();
        m_contextMenu.SetRect(XOf(cursor), Top() + int(cursor.line) * LineHeight() - int(m_scrollCurrent), -1, -1);
    } else {
        return;
    }
    bar->ShowContextMenu(m_contextMenu);
}

ConsolePosition PythonConsole::PositionAt(int x, int y) const
{
    int const lineHeight = LineHeight();
    double const line = std::floor(double(y - Top() + m_scrollCurrent) / lineHeight);
    // Above the text gives the first line, below it the last. The negative case is removed before
    // the conversion to size_t, which can't hold it. There must be at least one line, or the
    // subtraction would wrap round.
    size_t const lineIndex = std::min(size_t(std::max(line, 0.0)), m_text.LineCount() - 1);
    std::string const shown = ExpandTabs(m_text.Lines()[lineIndex]);
    // The character under the mouse, found in what is drawn, then back in the line's bytes.
    TextRenderer const *font = ConsoleFont();
    size_t at = 0;
    int left = Left() + 3;
    while (at < shown.size() && font) {
        size_t const next = TextCells::NextCharStart(shown, at);
        int const width = TextWidth(font, shown.c_str() + at, int(next - at));
        // The left half of a character puts the cursor before it, the right half after it.
        if (x < left + width / 2)
            break;
        left += width;
        at = next;
    }
    // Tabs are blanks in the drawn text, so its byte offsets don't fit the stored line; the column
    // links the two. In "\tx" a click just before "x" stops at byte 8 of the drawn text, which is
    // column 8 and byte 1 of the stored line.
    int const column = TextCells::ByteToColumn(shown, (long long)at, kTabWidth);
    std::string const &content = m_text.Lines()[lineIndex];
    size_t const byte = size_t(std::min<long long>(TextCells::ColumnToByte(content, column, kTabWidth),
                                                   (long long)content.size()));
    return {byte, lineIndex};
}

void PythonConsole::AdvanceMouse(InputManager const &input, GuiManager *gui)
{
    // Both are read before the branches below change the owner.
    bool const owned = gui && gui->GetMouseOwner() == this;
    bool const free = !gui || !gui->GetMouseOwner();
    // Tested before the single press, so that a double click selects a word even if it also counts
    // as a press.
    if (IsOverText(input) && input.IsDoubleClick()) {
        m_text.SelectWordAt(PositionAt(input.GetMouseX(), input.GetMouseY()));
    } else if (IsOverText(input) && input.IsLeftButtonClicked() && free) {
        bool const shift = input.IsKeyHeld(InputManager::kKeyShift);
        m_text.MoveTo(PositionAt(input.GetMouseX(), input.GetMouseY()), shift);
        if (!shift)
            m_text.SetSelecting(true); // the anchor at the press; a drag extends from it
        if (gui)
            gui->SetMouseOwner(this);
    } else if (owned && input.IsLeftButtonHeld()) {
        // Only ownership is asked for here, not IsOverText, so a drag goes on selecting after the
        // mouse has left the text. PositionAt limits it to existing lines.
        ConsolePosition const at = PositionAt(input.GetMouseX(), input.GetMouseY());
        if (!(at == m_text.Cursor()))
            m_text.MoveTo(at, true);
    } else if (owned) {
        // The button is up again, so the mouse is given back for other widgets to use.
        gui->SetMouseOwner(nullptr);
    }
    // Shift held with the cursor keys selects, releasing it ends the selection.
    if (m_cursorMovedByCommand && !input.IsLeftButtonHeld()) {
        bool const shift = input.IsKeyHeld(InputManager::kKeyShift);
        if (!m_text.IsSelecting() && shift) {
            // The move was made without selecting, so it is replayed: back to the old position to
            // set the anchor there, then to the new one with selection on.
            ConsolePosition const cursor = m_text.Cursor();
            m_text.MoveTo(m_cursorBeforeCommand, false);
            m_text.MoveTo(cursor, true);
        } else if (m_text.IsSelecting() && !shift && m_text.Cursor() != m_cursorBeforeCommand) {
            m_text.SetSelecting(false);
        }
    }
    // Cleared every time, so the Shift check above applies only to moves made since the last call.
    m_cursorMovedByCommand = false;
}

void PythonConsole::FollowLineHeight()
{
    int const lineHeight = LineHeight();
    // The first call has no earlier height to compare with and only records the current one.
    if (m_lineHeightTaken > 0 && lineHeight != m_lineHeightTaken) {
        // Following the newest output, it goes on following it; else the same line stays
        // at the top.
        bool const atEnd = m_targetScroll >= NewestInView(m_lineHeightTaken) - 1.0f;
        float const scale = float(lineHeight) / float(m_lineHeightTaken);
        m_targetScroll = atEnd ? NewestInView(lineHeight) : m_targetScroll * scale;
        m_scrollCurrent *= scale;
        m_scrollBar.SetLineStep(30 * lineHeight);
    }
    m_lineHeightTaken = lineHeight;
}

void PythonConsole::ClampScroll()
{
    // A short console may scroll further than the usual last 100 pixels: to its newest line.
    float const most =
        std::max(float(LineHeight()) * float(m_text.LineCount()) - 100.0f, NewestInView(LineHeight()));
    // The lower bound is applied last because the upper one can be negative: three lines of 16
    // less 100 pixels give -52, and the result must still be 0.
    m_targetScroll = std::max(std::min(m_targetScroll, most), 0.0f);
}

// The shown position eases towards the target at the "ScrollRate" preference's pace, by
// the scrolled widgets' stable steps.
void PythonConsole::Glide(double seconds)
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    // Without preferences the pace is that of a scroll rate of 1.
    double const rate = 3.0 * SaneScrollRate(prefs ? prefs->GetScrollRate() : 1.0f);
    // GlideAxis updates a double in place, so the float member is copied out and written back.
    double current = m_scrollCurrent;
    if (GlideAxis(current, m_targetScroll, rate, seconds, 6, 1.0, true))
        GetFramePacer().RequestFrame();
    m_scrollCurrent = float(current);
}

// ---- Drawing ---------------------------------------------------------------------------

void PythonConsole::Render()
{
    ProfileScope section("PythonWindow");
    FillBackground(Left(), Top(), Width() - m_scrollBar.Width(), Height(), IsFocused());
    int const lineHeight = LineHeight();
    {
        // The clip ends with this block, before the scroll bar and input line are drawn. Selection
        // comes before text so that the letters stay on top, and the input line comes last, over
        // text reaching into its strip.
        ScopedClip clip(Left(), Top(), Width() - m_scrollBar.Width(), Height());
        RenderSelection(lineHeight);
        RenderLines(lineHeight);
    }
    RenderScrollBar();
    m_inputBox.Draw(true);
}

int PythonConsole::XOf(ConsolePosition position) const
{
    std::string_view const line = m_text.Lines()[position.line];
    // Only the part before the position is expanded and measured. Starting from the line's
    // beginning gives each tab its right width; a position past the shown bytes ends up at the
    // cut.
    std::string const shown = ExpandTabs(line.substr(0, position.column));
    TextRenderer const *font = ConsoleFont();
    return Left() + 3 + (font ? TextWidth(font, shown.c_str(), int(shown.size())) : 0);
}

void PythonConsole::RenderSelection(int lineHeight)
{
    ConsolePosition first;
    ConsolePosition last;
    if (!m_text.GetSelection(first, last))
        return;
    int const firstShown = int(m_scrollCurrent / float(lineHeight));
    // Only selected lines that can be on screen are drawn. If the selection lies wholly outside
    // the view, "from" exceeds "to" and the loop does nothing.
    size_t const from = std::max(first.line, size_t(std::max(firstShown, 0)));
    size_t const to = std::min(last.line, size_t(firstShown + Height() / lineHeight + 1));
    for (size_t line = from; line <= to; ++line) {
        size_t const lineEnd = m_text.Lines()[line].size();
        int const startX = XOf({line == first.line ? first.column : 0, line});
        int const endX = XOf({line == last.line ? last.column : lineEnd, line});
        int const y = Top() + 1 - int(m_scrollCurrent) + int(line) * lineHeight;
        // At least one pixel wide, so an empty line within the selection still shows a mark.
        DrawFilledRect(startX, y, std::max(endX - startX, 1), lineHeight, CurrentGuiColours().selection);
    }
}

void PythonConsole::RenderLines(int lineHeight)
{
    ProfileScope section("Text");
    TextRenderer const *font = ConsoleFont();
    if (!font)
        return;
    SetTextColour(CurrentGuiColours().textNormal);
    size_t const first = size_t(m_scrollCurrent / float(lineHeight));
    float const fraction = m_scrollCurrent / float(lineHeight) - float(first);
    // One more than fits, because a partly hidden first line leaves room for part of another at
    // the bottom.
    int const visible = std::max((Height() - kInputHeight) / lineHeight, 0) + 1;
    for (int k = 0; k < visible && first + size_t(k) < m_text.LineCount(); ++k) {
        std::string const shown = ExpandTabs(m_text.Lines()[first + size_t(k)]);
        int const y = Top() - int(fraction * float(lineHeight)) + k * lineHeight;
        DrawString(font, Left() + 3, y, shown.c_str(), int(shown.size()));
    }
}

void PythonConsole::RenderScrollBar()
{
    int const lineHeight = LineHeight();
    m_scrollBar.SetRect(Left() + Width() - m_scrollBar.Width(), Top(), m_scrollBar.Width(), Height());
    // With a page of Height(), content less page is the whole text's height: 1600 for 100 lines of
    // 16.
    m_scrollBar.SetContentSize(lineHeight * int(m_text.LineCount()) + Height());
    m_scrollBar.SetPageSize(Height());
    // The bar shows the target, so it is already at its destination while the text still glides.
    m_scrollBar.SetPosition(int(m_targetScroll));
    m_scrollBar.Render();
}

PythonConsole *InstallPythonConsole(GuiManager &gui)
{
    // The cast also gives null when there is no widget of that name, so one check covers both
    // cases.
    auto *output = dynamic_cast<ContainerTabbed *>(gui.GetWidgetByName("OutputWindow"));
    if (!output)
        return nullptr;
    // Owned here until the tab has been replaced; if that fails the console is destroyed on
    // return. On success Adopt takes ownership, and the caller gets a pointer it must not delete.
    auto console = std::make_unique<PythonConsole>(output);
    if (!output->ReplaceTab("PythonOutput", console.get()))
        return nullptr;
    return gui.Adopt(std::move(console));
}
