// The interactive Python console, the "Python" tab of the output window (widget
// "PythonOutput"): a read-only view of everything Python prints, with a scroll bar, and
// along its bottom a one-line edit box ("EditBox") where statements are typed. Enter
// echoes the line and runs it; a statement that needs more lines is collected behind the
// "... " prompt until it is complete.
//
// Commands: "History..." and "insert_text" go to the edit box; "EditBoxReturn" runs the
// line; "InsertLine" / "Insert" <text> append output; "Cursor<movement>" (select=true
// extends the selection); "Copy"; "PageUp", "PageDown"; "VScroll" <pixels>;
// "VScrollLine" <lines>; "SelectAll".
#pragma once

#include "foundation/UiScale.h"
#include "gui/EditBox.h"
#include "gui/Menu.h"
#include "gui/ScrollBar.h"
#include "gui/Widget.h"
#include "scripting/ConsoleText.h"

#include <string>

class GuiManager;
class InputManager;

class PythonConsole : public Widget {
public:
    static constexpr ScaledLength kInputHeight{20};
    static constexpr size_t kMaxShownBytes = 4096; // of one line

    explicit PythonConsole(Widget *parent);

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();
    void SetRect(int left, int top, int width, int height) override;
    // Its own name, or the edit box's.
    Widget *GetWidgetByName(char const *name) override;
    void Advance() override;
    void Render() override;

    // What the output shows, after the prompt the console writes when it starts.
    ConsoleText const &Text() const { return m_text; }
    EditBox &Box() { return m_inputBox; }
    std::string const &PendingSource() const { return m_pendingSource; }
    float GetTargetScroll() const { return m_targetScroll; }

private:
    static Command<PythonConsole> const kCommands[];
    CommandValue MoveCursor(char const *movement, char const *argument);
    void PageMove(int sign, char const *argument);
    // Commands.
    void RunInputLine();
    void AppendOutput(std::string_view text);
    void Copy() const;
    void AfterCursorMove();
    int LineHeight() const;

    // Input.
    void OfferContextMenu(InputManager const &input, GuiManager *gui);
    void AdvanceMouse(InputManager const &input, GuiManager *gui);
    ConsolePosition PositionAt(int x, int y) const;
    bool IsOverText(InputManager const &input) const;
    void ClampScroll();
    void Glide(double seconds);

    // The document font made anew (a changed "MainFontSize"): the offsets are scaled, so
    // that the same line stays at the top.
    void FollowLineHeight();
    float NewestInView(int lineHeight) const;
    // Drawing.
    int XOf(ConsolePosition position) const;
    void RenderSelection(int lineHeight);
    void RenderLines(int lineHeight);
    void RenderScrollBar();

    ConsoleText m_text;
    std::string m_pendingSource;
    float m_scrollCurrent = 0.0f;
    float m_targetScroll = 0.0f;
    int m_lineHeightTaken = 0; // the font's line height the scroll offsets were made for
    bool m_cursorMovedByCommand = false;
    ConsolePosition m_cursorBeforeCommand;
    VScrollBar m_scrollBar{this};
    Menu m_contextMenu{"PythonWindow Context Menu", this};
    EditBox m_inputBox{"EditBox", this};
};

// Puts the console into the "PythonOutput" slot of the GUI manager's widget tree (the
// manager owns it). nullptr when the tree has no such slot.
PythonConsole *InstallPythonConsole(GuiManager &gui);
