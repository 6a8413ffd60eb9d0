// The "Settings" tab of the output window (widget "SettingsView"): every setting with its
// value, sorted by name, and under each per-language setting a row per syntax language;
// beside a per-language setting, the value the current document uses and where it comes
// from (the user's value for its language, the language's own, or the global one).
// A click selects a row; a click on the selected row, or Enter while the view has the
// focus, opens an edit box over its value, and Enter there stores the new value at once
// (fonts and colours take effect at once; documents read the rest as they need it).
// A refused value is reported on the status bar and changes nothing.
//
// From the keyboard: Up and Down select the row above and below, and typed letters select
// the first row whose name begins with them, so that a setting is found without the mouse.
//
// Commands: "VScroll" <pixels>, "VScrollLine" <lines>, "PageUp", "PageDown",
// "EditBoxReturn" (from the edit box), "insert_text" (to the edit box while editing; Enter
// opens it otherwise, other characters find a row), "CursorUp" and "CursorDown".
#pragma once

#include "gui/EditBox.h"
#include "gui/ScrollBar.h"
#include "gui/SettingsRows.h"
#include "gui/Widget.h"

#include <string>
#include <vector>

class InputManager;

class SettingsView : public Widget {
public:
    explicit SettingsView(Widget *parent);

    // The languages whose rows are listed (none at first); the rows are listed anew.
    void SetLanguages(SettingsLanguages languages);

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();
    // Its own name, or the edit box's.
    Widget *GetWidgetByName(char const *name) override;
    void Advance() override;
    void Render() override;

    std::vector<SettingRow> const &Rows() const { return m_rows; }
    std::string const &Selected() const { return m_selected; }
    bool IsEditing() const { return m_editing; }
    EditBox &Box() { return m_editBox; }
    double GetTargetScroll() const { return m_targetScroll; }
    double GetDisplayedScroll() const { return m_displayedScroll; }
    // The top of a row on screen.
    int RowTop(size_t index) const;
    // Beside a per-language setting's own row: its value for the current document and
    // where it comes from ("this document: 2 (YAML's own)"); empty for other rows.
    std::string EffectiveText(SettingRow const &row) const;

private:
    static Command<SettingsView> const kCommands[];
    CommandValue MoveUpOrDown(bool up);
    CommandValue Type(char const *argument);
    void StartEditing();
    void SelectRow(size_t index);
    void MoveSelection(int step);
    void FindRowByTyping(char const *text);
    void PlaceEditBox();
    void Commit();
    void ClickRows(InputManager const &input);
    void LimitScroll();
    void RenderRow(SettingRow const &row, int y, int lineHeight, bool focused);
    void RenderScrollBar(int contentHeight);

    SettingsLanguages m_languages;
    std::vector<SettingRow> m_rows;
    std::string m_selected;
    std::string m_typed; // the letters typed since the selection last moved otherwise
    bool m_editing = false;
    double m_targetScroll = 0.0;
    double m_displayedScroll = 0.0;
    VScrollBar m_scrollBar{this};
    EditBox m_editBox{"EditBox", this};
};

// After a stored change: fonts are made anew and colours read again, so the whole window
// shows the new value in the next frame.
void ApplySettingChange(std::string const &name);
