/*
 * Keeps the commands sent in a ring of slots, draws them as a scrolling table and records and
 * replays macros. LogCommand fills a slot with indices into two name tables and, while recording,
 * copies the user's commands into the macro, which PlayMacro sends again. Scrolling uses two
 * positions: "VScroll" and LogCommand move only the target, Advance clamps it and lets the shown
 * position glide after it, and Render draws from the shown one. A slot's number is also its row in
 * the list, which following the newest line and drawing both rely on.
 */
#include "gui/CommandHistory.h"

#include "commands/CommandArguments.h"
#include "commands/StatusMessages.h"
#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "settings/PrefsManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr float kVisibleRemainder = 100.0f; // the list scrolls until this much of it remains
constexpr ScaledLength kColumnWidth{150};
constexpr int kArrowLinesPerSecond = 30; // what a held scroll-bar arrow scrolls
constexpr double kMaxFrameSeconds = 0.2;


std::string LowerCase(char const *text)
{
    // The text must not be null. The cast below matters because tolower is undefined for negative
    // values, which a plain char above 127 can be.
    std::string lower(text);
    for (char &c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Whole decimal number, nothing else.
bool ParsePixels(char const *argument, int &pixels)
{
    if (!argument || !*argument)
        return false;
    char *end = nullptr;
    long const value = std::strtol(argument, &end, 10);
    // strtol stops at the first character it can't use, so "12px" leaves end at the 'p' and is
    // refused, while "-40" passes. The range check also catches the limit values strtol returns on
    // overflow and keeps the cast to int exact. On failure pixels is left unchanged.
    if (*end != '\0' || value < -1000000 || value > 1000000)
        return false;
    pixels = int(value);
    return true;
}

} // namespace

// Looks names up without regard to case but keeps the first spelling: after "Find", "FIND" gives
// the same index and is shown as "Find". A new name's index is the table's size before it is
// added.
int CommandHistory::NameTable::IndexOf(char const *name)
{
    std::string key = LowerCase(name);
    auto const found = m_byLowerCase.find(key);
    if (found != m_byLowerCase.end())
        return found->second;
    int const index = int(m_names.size());
    m_names.emplace_back(name);
    m_byLowerCase.emplace(std::move(key), index);
    return index;
}

CommandHistory::CommandHistory(Widget *parent) : Widget("CommandHistory", parent, 20)
{
    m_scrollBar.SetLineStep(kArrowLinesPerSecond * GuiLineHeight());
}

void CommandHistory::LogCommand(char const *sender, char const *object, char const *command, char const *argument,
                                int depth)
{
    // After slot 1023 comes slot 0 again and the count stays at 1024, so from then on each entry
    // replaces the oldest in place. Macro steps are copies and are not touched by this.
    int const slot = m_writeIndex;
    m_entryCount = std::min(m_entryCount + 1, kLogSize);
    m_writeIndex = (slot + 1) % kLogSize;

    Entry &entry = m_log[size_t(slot)];
    entry.sender = m_names.IndexOf(sender);
    entry.receiver = m_names.IndexOf(object);
    entry.command = m_commands.IndexOf(command);
    // A null argument and an empty one stay distinct, so that PlayMacro can pass on exactly what
    // was given.
    entry.argument = argument ? std::optional<std::string>(argument) : std::nullopt;

    // Follow the newest line while the view shows the end of the list.
    int const lineHeight = GuiLineHeight();
    // With a height of 200, lines of 20 and a target of 0, slot 10 is the first row below the
    // view, so filling it scrolls down by one line.
    if (int((float(Height()) + m_targetScroll) / float(lineHeight)) == slot)
        m_targetScroll += float(lineHeight);

    // Only what the user gave: the commands those send on are replayed by them.
    if (m_recording && depth == 0 && strcasecmp(command, "ToggleMacroRecording") != 0 &&
        strcasecmp(command, "PlayMacro") != 0)
        m_macro.push_back(entry);
}

// The one table both runs the commands and describes them for the catalogue. "VScroll" may push
// the target out of range; the next Advance that isn't skipped for a hidden tab clamps it.
Command<CommandHistory> const CommandHistory::kCommands[] = {
    {"VScroll", "Scroll the command history by pixels",
     [](CommandHistory &h, char const *a) {
         int pixels = 0;
         if (ParsePixels(a, pixels))
             h.m_targetScroll += float(pixels);
         else
             ShowError("VScroll needs a number of pixels, not '%s'", a ? a : "");
     },
     kCommandInternal, Takes("pixels")},
    {"ToggleMacroRecording", "Start or stop recording a macro",
     [](CommandHistory &h, char const *) { h.ToggleRecording(); }},
    {"PlayMacro", "Play the recorded macro", [](CommandHistory &h, char const *) { h.PlayMacro(); }},
};

std::vector<CommandInfo> CommandHistory::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue CommandHistory::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (CommandValue value = RunCommand(kCommands, *this, command, argument); value.IsHandled())
        return value;
    return Widget::HandleCommand(sender, command, argument);
}

void CommandHistory::ToggleRecording()
{
    // Starting drops the previous macro, while stopping keeps the new one. LogCommand leaves this
    // command out of macros, since replaying it would start a recording and empty the macro, and
    // leaves out "PlayMacro", which would start the replay again from within.
    if (!m_recording)
        m_macro.clear();
    m_recording = !m_recording;
}

void CommandHistory::PlayMacro()
{
    if (m_recording || m_macro.empty())
        return;
    // The whole replay undoes as one step of the document it edits.
    bool const grouped = FindCommandReceiver("CurrentDoc") != nullptr;
    // The answer is kept in grouped, so that the closing command below is sent exactly when this
    // one was.
    if (grouped)
        SendCommandAndFree("CommandHistory", "CurrentDoc", "StartUndoGroup", nullptr);
    // A copy, so that the loop's iterators stay valid should a replayed command lead to
    // ToggleRecording, which clears m_macro.
    std::vector<Entry> const macro = m_macro;
    for (Entry const &entry : macro) {
        std::string const &receiver = m_names[entry.receiver];
        std::string const &command = m_commands[entry.command];
        CommandValue const result = SendCommand(m_names[entry.sender].c_str(), receiver.c_str(), command.c_str(),
                                                entry.argument ? entry.argument->c_str() : nullptr);
        if (result.IsNone()) {
            // A missing receiver has already said so; a refusal says it here. Going on would
            // replay the rest on the wrong text.
            if (FindCommandReceiver(receiver.c_str()))
                ShowError("Macro stopped: '%s' did not carry out '%s'", receiver.c_str(), command.c_str());
            break;
        }
    }
    // Also reached when the macro stopped early, as the break only leaves the loop; otherwise the
    // undo group would stay open.
    if (grouped)
        SendCommandAndFree("CommandHistory", "CurrentDoc", "EndUndoGroup", nullptr);
}

std::string CommandHistory::Describe(Entry const &entry) const
{
    return m_names[entry.sender] + "|" + m_names[entry.receiver] + "|" + m_commands[entry.command] + "|" +
           entry.argument.value_or("");
}

std::string CommandHistory::DescribeSlot(int slot) const
{
    // Slots fill from 0 upwards, so those below m_entryCount hold an entry, before and after the
    // ring wraps. Any other number gives an empty string.
    return slot >= 0 && slot < m_entryCount ? Describe(m_log[size_t(slot)]) : "";
}

std::vector<std::string> CommandHistory::DescribeMacro() const
{
    std::vector<std::string> steps;
    for (Entry const &entry : m_macro)
        steps.push_back(Describe(entry));
    return steps;
}

void CommandHistory::Advance()
{
    if (IsHidden())
        return;
    ProfileScope section("CommandHistory");
    float const contentHeight = float(m_entryCount) * float(GuiLineHeight());
    // 50 rows of 20 pixels make 1000, so the target stops at 900. Three rows give 60 - 100 = -40,
    // which the next step raises to 0; the order of the two clamps therefore matters.
    if (m_targetScroll + kVisibleRemainder > contentHeight)
        m_targetScroll = contentHeight - kVisibleRemainder;
    m_targetScroll = std::max(m_targetScroll, 0.0f);
    InputManager const *input = Service<InputManager>::Get();
    // The cap keeps a long pause from overshooting: at a scroll rate of 1, 0.2 seconds covers 0.6
    // of the distance in a step, where 0.4 seconds would cover 1.2.
    Glide(input ? std::min(input->GetFrameSeconds(), kMaxFrameSeconds) : 0.0);
    m_scrollBar.Advance();
}

// The shown position eases towards the target at the "ScrollRate" preference's pace.
void CommandHistory::Glide(double seconds)
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    float const speed = (prefs ? prefs->GetScrollRate() : 1.0f) * 3.0f;
    // Each step covers a share of what is left: at speed 3 and 0.02 seconds it is 6%, so six steps
    // turn a distance of 100 into about 69. Under one pixel, or at a speed near zero, the position
    // jumps to the target; until then another frame is requested.
    for (int step = 0; step < 6; ++step) {
        float const distance = m_targetScroll - m_displayedScroll;
        if (std::fabs(distance) < 1.0f || speed < 0.1f) {
            m_displayedScroll = m_targetScroll;
            break;
        }
        m_displayedScroll += distance * speed * float(seconds);
        GetFramePacer().RequestFrame();
    }
    m_displayedScroll = std::max(m_displayedScroll, 0.0f);
}

void CommandHistory::Render()
{
    ProfileScope section("CommandHistory");
    int const barWidth = m_scrollBar.Width();
    FillBackground(Left(), Top(), Width() - barWidth + 1, Height(), IsFocused());
    int const lineHeight = GuiLineHeight();
    TextRenderer const *font = GetPropFont();
    SetClipRect(Left() + 1, Top() + 1, Width() - 2, Height() - 2);
    SetTextColour(CurrentGuiColours().textNormal);
    int const first = std::max(int(m_displayedScroll / float(lineHeight)), 0);
    // The first row may begin above the view: scrolled by 50 with lines of 20, first is 2 and top
    // lies 10 pixels above Top(). The extra row in end covers the one cut off at the bottom.
    int const top = Top() + first * lineHeight - int(m_displayedScroll);
    int const end = std::min(m_entryCount, first + (Top() + Height() - top) / lineHeight + 1);
    // Each column as wide as its widest shown text needs (at least the usual width), so
    // that a long name never runs into the next column.
    constexpr ScaledLength kColumnGap{12};
    int widths[3] = {kColumnWidth, kColumnWidth, kColumnWidth};
    for (int slot = first; slot < end; ++slot) {
        Entry const &entry = m_log[size_t(slot)];
        std::string const *texts[3] = {&m_names[entry.sender], &m_names[entry.receiver], &m_commands[entry.command]};
        for (int c = 0; c < 3; ++c)
            widths[c] = std::max(widths[c], TextWidth(font, texts[c]->c_str(), int(texts[c]->size())) + kColumnGap);
    }
    int y = top;
    for (int slot = first; slot < end; ++slot, y += lineHeight) {
        Entry const &entry = m_log[size_t(slot)];
        int x = Left();
        DrawString(font, x, y, m_names[entry.sender].c_str());
        DrawString(font, x += widths[0], y, m_names[entry.receiver].c_str());
        DrawString(font, x += widths[1], y, m_commands[entry.command].c_str());
        if (entry.argument)
            DrawString(font, x + widths[2], y, entry.argument->c_str());
    }
    RenderScrollBar();
}

void CommandHistory::RenderScrollBar()
{
    int const barWidth = m_scrollBar.Width();
    m_scrollBar.SetRect(Left() + Width() - barWidth, Top(), barWidth, Height() - barWidth);
    // One page more than the rows take, because Advance lets the list scroll on until little of it
    // remains instead of stopping with the last row at the bottom.
    m_scrollBar.SetContentSize(m_entryCount * GuiLineHeight() + Height());
    m_scrollBar.SetPageSize(Height());
    m_scrollBar.Render();
    // The target, not the gliding position, so the bar already stands where the list will come to
    // rest.
    m_scrollBar.SetPosition(int(m_targetScroll));
    GuiColours const &colours = CurrentGuiColours();
    // Fills the square left free below the bar, which was made shorter by its own width.
    DrawFilledRect(Left() + Width() - barWidth, Top() + Height() - barWidth, barWidth, barWidth - 1,
                   IsFocused() ? colours.background : colours.panelBackground);
}
