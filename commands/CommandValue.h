// What a command answers, inside the program.
//
//   None     the receiver does not know the command (or no receiver was found);
//   Nothing  handled, without a value;
//   Text     handled, with a text value;
//   Integer  handled, with a number;
//   Failed   handled, but it could not be carried out; the reason says why.
//
// Scripts and other C-style callers see the answer as text through ToCResult().
#pragma once

#include <string>

class CommandValue {
public:
    enum class Kind { None, Nothing, Text, Integer, Failed };

    CommandValue() = default; // None

    static CommandValue None() { return {}; }
    static CommandValue Nothing() { return CommandValue(Kind::Nothing); }
    static CommandValue Text(std::string text);
    static CommandValue Integer(long long value);
    static CommandValue Failed(std::string reason);

    Kind GetKind() const { return m_kind; }
    bool IsNone() const { return m_kind == Kind::None; }
    bool IsNothing() const { return m_kind == Kind::Nothing; }
    bool IsText() const { return m_kind == Kind::Text; }
    bool IsInteger() const { return m_kind == Kind::Integer; }
    bool IsFailed() const { return m_kind == Kind::Failed; }
    // The receiver took the command (whether or not it succeeded).
    bool IsHandled() const { return m_kind != Kind::None; }
    // Handled and carried out.
    bool Succeeded() const { return IsHandled() && !IsFailed(); }

    // The value of Text ("" for the other kinds).
    std::string const &GetText() const;
    // The value of Integer (0 for the other kinds).
    long long GetInteger() const { return m_kind == Kind::Integer ? m_integer : 0; }
    // Why Failed failed ("" for the other kinds).
    std::string const &GetReason() const;

    // The value as text: Text's text, Integer in decimal, "" for the rest.
    std::string ToText() const;

    // The answer as the C-style result scripts have always read: nullptr for None, the
    // "nothing" sentinel (CommandNothing()) for Nothing, otherwise a malloc'd text the
    // caller frees with FreeCommandResult. A failure reads as "-1", the answer a failed
    // "Open" has always given.
    char *ToCResult() const;

private:
    explicit CommandValue(Kind kind) : m_kind(kind) {}

    Kind m_kind = Kind::None;
    std::string m_text; // Text's value or Failed's reason
    long long m_integer = 0;
};
