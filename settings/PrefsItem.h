// One setting's value: text, floating point or integer, with the flags the settings file
// rewrite needs.
#pragma once

#include <optional>
#include <string>

enum class PrefsKind { Text = 0, Float = 1, Int = 2 };

class PrefsItem {
public:
    explicit PrefsItem(PrefsKind kind) : m_kind(kind) {}
    virtual ~PrefsItem() = default;
    PrefsItem(PrefsItem const &) = delete;
    PrefsItem &operator=(PrefsItem const &) = delete;

    PrefsKind GetKind() const { return m_kind; }

    // The value as written to the settings file: text as it is ("null" when null),
    // floating point with two decimals, integer in decimal. Never locale-dependent.
    virtual std::string ToText() const = 0;
    // Sets the value from text. False when an integer had to be clamped to its limits.
    virtual bool FromText(char const *text) = 0;

    // Shorthands by kind; a value of another kind gives 0 / nullptr.
    virtual int GetIntValue() const { return 0; }
    virtual float GetFloatValue() const { return 0; }
    virtual char const *GetTextValue() const { return nullptr; }

    bool m_written = false;      // set while the file is written, so each is written once
    bool m_registered = false;   // one of the program's own settings, with a default
    bool m_perLanguage = false;  // may also be given per highlighter language

private:
    PrefsKind m_kind;
};

class PrefsItemInt : public PrefsItem {
public:
    PrefsItemInt(int value, int minimum, int maximum)
        : PrefsItem(PrefsKind::Int), m_value(value), m_minimum(minimum), m_maximum(maximum) {}

    std::string ToText() const override;
    // A number above the maximum or below the minimum becomes that limit (and false).
    bool FromText(char const *text) override;
    int GetIntValue() const override { return m_value; }

    int m_value;
    int m_minimum;
    int m_maximum;
};

class PrefsItemFloat : public PrefsItem {
public:
    explicit PrefsItemFloat(float value) : PrefsItem(PrefsKind::Float), m_value(value) {}

    std::string ToText() const override;
    bool FromText(char const *text) override;
    float GetFloatValue() const override { return m_value; }

    float m_value;
};

class PrefsItemString : public PrefsItem {
public:
    // nullptr gives the null value.
    explicit PrefsItemString(char const *value);

    std::string ToText() const override;
    // nullptr, the empty text and "null" (any case) make the value null. Line breaks
    // become spaces: a value is one line of the settings file.
    bool FromText(char const *text) override;
    char const *GetTextValue() const override { return m_value ? m_value->c_str() : nullptr; }

private:
    std::optional<std::string> m_value;
};
