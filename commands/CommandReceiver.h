// A named receiver of text commands (receiver, command, argument).
//
// Results follow one convention everywhere:
//   nullptr               - the command is unknown to the receiver (or no receiver was found);
//   CommandNothing()      - handled, no value; a shared static compared by address, never freed;
//   any other char *      - the command's value, allocated with malloc; the caller frees it.
// Names of receivers and commands are compared without regard to letter case.
#pragma once

#include <string>

class CommandReceiver {
public:
    explicit CommandReceiver(char const *name);
    virtual ~CommandReceiver() = default;

    CommandReceiver(CommandReceiver const &) = delete;
    CommandReceiver &operator=(CommandReceiver const &) = delete;

    char const *GetName() const { return m_name.c_str(); }

    // Widgets answer whether they hold the keyboard focus.
    virtual bool HasFocus() { return false; }

    virtual char *HandleCommand(char const *sender, char const *command, char const *argument) = 0;

private:
    std::string m_name;
};

// The "nothing" sentinel: "handled, no value". Recognised by address only.
char *CommandNothing();
inline bool IsCommandNothing(char const *result) { return result == CommandNothing(); }

// Frees a command result unless it is nullptr or the sentinel.
void FreeCommandResult(char *result);

// Owns a command result and frees it on destruction (RAII for callers that want it).
class CommandResult {
public:
    explicit CommandResult(char *result = nullptr) : m_result(result) {}
    ~CommandResult() { FreeCommandResult(m_result); }
    CommandResult(CommandResult &&other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
    CommandResult &operator=(CommandResult &&other) noexcept;
    CommandResult(CommandResult const &) = delete;
    CommandResult &operator=(CommandResult const &) = delete;

    char const *Get() const { return m_result; }
    bool IsNone() const { return m_result == nullptr; }
    bool IsNothing() const { return IsCommandNothing(m_result); }
    // The value text, or "" for none and the sentinel.
    std::string Text() const { return m_result && !IsNothing() ? m_result : ""; }

private:
    char *m_result;
};

// A malloc'd copy of the text, as a command result.
char *CommandResultText(char const *text);
char *CommandResultText(std::string const &text);
