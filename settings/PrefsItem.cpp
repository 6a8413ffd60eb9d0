/*
 * Converts setting values to and from the text of the settings file, one ToText and FromText pair
 * for each kind. Null text is accepted throughout.
 */
#include "settings/PrefsItem.h"

#include "settings/SettingsText.h"

#include <climits>
#include <strings.h>

std::string PrefsItemInt::ToText() const
{
    return std::to_string(m_value);
}

bool PrefsItemInt::FromText(char const *text)
{
    // Compared as long long before narrowing, so a large number is clamped, not wrapped: with
    // limits 4 and 40, "50" stores 40 and returns false.
    long long const number = ReadDecimalInteger(text ? text : "");
    if (number > m_maximum) {
        m_value = m_maximum;
        return false;
    }
    if (number < m_minimum) {
        m_value = m_minimum;
        return false;
    }
    m_value = static_cast<int>(number);
    return true;
}

std::string PrefsItemFloat::ToText() const
{
    return FormatTwoDecimals(m_value);
}

bool PrefsItemFloat::FromText(char const *text)
{
    m_value = static_cast<float>(ReadDecimalNumber(text ? text : ""));
    return true;
}

PrefsItemString::PrefsItemString(char const *value) : PrefsItem(PrefsKind::Text)
{
    FromText(value);
}

std::string PrefsItemString::ToText() const
{
    // FromText reads "null" back as the null value, so it survives a save and load.
    return m_value ? *m_value : "null";
}

bool PrefsItemString::FromText(char const *text)
{
    if (!text || !*text || strcasecmp(text, "null") == 0) {
        m_value.reset();
        return true;
    }
    std::string value(text);
    for (char &c : value)
        if (c == '\n' || c == '\r')
            c = ' ';
    m_value = std::move(value);
    return true;
}
