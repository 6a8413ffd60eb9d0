// The "Commands" tab of the output window: the last 1024 commands sent, with sender,
// receiver, command and argument, and the macro recorder. While recording, every command
// the user gives (one sent from outside any other command) is kept; "PlayMacro" sends them
// again, in order, as one undo step of the current document.
#pragma once

#include "commands/CommandSender.h"
#include "gui/ScrollBar.h"
#include "gui/Widget.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CommandHistory : public Widget, public CommandLogger {
public:
    static constexpr int kLogSize = 1024;

    explicit CommandHistory(Widget *parent);

    void LogCommand(char const *sender, char const *object, char const *command, char const *argument,
                    int depth) override;
    // "VScroll" n, "ToggleMacroRecording", "PlayMacro".
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();
    void Advance() override;
    void Render() override;

    bool IsRecording() const { return m_recording; }
    int GetEntryCount() const { return m_entryCount; }
    int GetWriteIndex() const { return m_writeIndex; }
    float GetTargetScroll() const { return m_targetScroll; }
    float GetDisplayedScroll() const { return m_displayedScroll; }
    VScrollBar const &ScrollBar() const { return m_scrollBar; }
    // "sender|receiver|command|argument" of a log slot, or of a macro step.
    std::string DescribeSlot(int slot) const;
    std::vector<std::string> DescribeMacro() const;

private:
    static Command<CommandHistory> const kCommands[];
    // Names are stored once; entries hold indices into the tables, which only grow.
    struct Entry {
        int sender = 0;
        int receiver = 0;
        int command = 0;
        std::optional<std::string> argument;
    };
    class NameTable {
    public:
        int IndexOf(char const *name);
        std::string const &operator[](int index) const { return m_names[size_t(index)]; }

    private:
        std::vector<std::string> m_names;
        std::unordered_map<std::string, int> m_byLowerCase;
    };

    std::string Describe(Entry const &entry) const;
    void PlayMacro();
    void ToggleRecording();

    NameTable m_names; // senders and receivers
    NameTable m_commands;
    std::array<Entry, kLogSize> m_log;
    int m_writeIndex = 0;
    int m_entryCount = 0;
    bool m_recording = false;
    std::vector<Entry> m_macro;
    void Glide(double seconds);
    void RenderScrollBar();

    float m_targetScroll = 0.0f;
    float m_displayedScroll = 0.0f;
    VScrollBar m_scrollBar{this};
};
