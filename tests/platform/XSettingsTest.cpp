// The desktop's double-click settings read from an XSETTINGS blob as settings managers
// write it: either byte order, among settings of every type, and blobs that are cut short
// or are no blob at all.
#include "platform/XSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Writes a settings blob in one byte order.
class Blob {
public:
    // Writes the 12-byte header: the byte order flag, three bytes of padding, the serial and a
    // place for the count. Settings follow it directly.
    explicit Blob(bool mostSignificantFirst) : m_msb(mostSignificantFirst)
    {
        m_bytes += char(m_msb ? 1 : 0);
        m_bytes += std::string(3, '\0');
        Number(4, 7); // serial
        Number(4, 0); // the count, filled in by Bytes
    }
    // Returns the object itself, as the other adding methods do, so a blob can be written as one
    // chain.
    Blob &Integer(std::string const &name, std::int32_t value)
    {
        Head(0, name);
        Number(4, static_cast<std::uint32_t>(value));
        return *this;
    }
    Blob &Text(std::string const &name, std::string const &value)
    {
        Head(1, name);
        Number(4, value.size());
        Padded(value);
        return *this;
    }
    // A colour has 8 bytes of value and no length field, so a reader must know the type to find
    // the next setting.
    Blob &Colour(std::string const &name)
    {
        Head(2, name);
        m_bytes += std::string(8, '\x7f');
        return *this;
    }
    // Puts the count into bytes 8 to 11 of a copy. The object itself keeps its zero there, so more
    // settings can be added afterwards.
    std::string Bytes() const
    {
        std::string bytes = m_bytes;
        for (int i = 0; i < 4; ++i) {
            int const shift = m_msb ? 8 * (3 - i) : 8 * i;
            bytes[8 + i] = char((m_count >> shift) & 0xff);
        }
        return bytes;
    }

private:
    // Starts a setting with what the types have in common and counts it. The value must follow at
    // once, since nothing else marks where it begins.
    void Head(int type, std::string const &name)
    {
        m_bytes += char(type);
        m_bytes += '\0';
        Number(2, name.size());
        Padded(name);
        Number(4, 1); // last change serial
        ++m_count;
    }
    void Number(int bytes, std::uint32_t value)
    {
        for (int i = 0; i < bytes; ++i) {
            // With two bytes, the shifts are 8 then 0 for most significant first, and 0 then 8
            // otherwise.
            int const shift = m_msb ? 8 * (bytes - 1 - i) : 8 * i;
            m_bytes += char((value >> shift) & 0xff);
        }
    }
    void Padded(std::string const &text)
    {
        m_bytes += text;
        // Fills up to a multiple of 4: 13 characters get 3 zeros. The outer % 4 turns a full 4
        // into 0 when the text already fits.
        m_bytes += std::string((4 - text.size() % 4) % 4, '\0');
    }

    bool m_msb;
    std::string m_bytes;
    std::uint32_t m_count = 0;
};

TEST(XSettings, TheDesktopsDoubleClickTimeAndDistanceAmongOtherSettings)
{
    for (bool msb : {false, true}) {
        SCOPED_TRACE(msb ? "most significant byte first" : "least significant byte first");
        // The two wanted settings stand between others of different types and sizes, so a wrong
        // step over one of them would lose the next.
        std::string const blob = Blob(msb)
                                     .Text("Net/ThemeName", "Adwaita")
                                     .Integer("Net/DoubleClickTime", 250)
                                     .Colour("Gtk/Colour")
                                     .Integer("Net/DoubleClickDistance", 8)
                                     .Integer("Net/CursorBlinkTime", 1200)
                                     .Bytes();
        DoubleClickLimits limits;
        ASSERT_TRUE(ParseXSettingsDoubleClick(blob, limits));
        // The blob holds milliseconds, the limits hold seconds.
        EXPECT_DOUBLE_EQ(limits.seconds, 0.25);
        EXPECT_EQ(limits.distance, 8);
    }
}

TEST(XSettings, WhatABlobLacksOrCannotHoldKeepsTheLimitsItHad)
{
    DoubleClickLimits const before{0.4, 5};
    // An unusable value still counts as parsed; only a damaged blob gives false. The cut at 20
    // bytes keeps the 12-byte header, the 4 bytes of type and name length, and 4 characters of the
    // name.
    struct {
        char const *name;
        std::string blob;
        bool parsed;
        DoubleClickLimits after;
    } const cases[] = {
        {"only the time", Blob(false).Integer("Net/DoubleClickTime", 600).Bytes(), true, {0.6, 5}},
        {"no double-click settings", Blob(true).Text("Net/IconThemeName", "hicolor").Bytes(), true, before},
        {"the name with a string value", Blob(false).Text("Net/DoubleClickTime", "fast").Bytes(), true, before},
        {"a time of zero or less", Blob(false).Integer("Net/DoubleClickTime", 0).Bytes(), true, before},
        {"cut short inside a setting", Blob(false).Integer("Net/DoubleClickDistance", 9).Bytes().substr(0, 20), false, before},
        {"an unknown byte order", "\x07" + Blob(false).Bytes().substr(1), false, before},
        {"empty", "", false, before},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from known limits rather than defaults, so a failed parse that changed one of
        // them would be noticed.
        DoubleClickLimits limits = before;
        EXPECT_EQ(ParseXSettingsDoubleClick(c.blob, limits), c.parsed);
        EXPECT_DOUBLE_EQ(limits.seconds, c.after.seconds);
        EXPECT_EQ(limits.distance, c.after.distance);
    }
}

} // namespace
