/*
 * Finds an X window's settings manager and takes the double-click time and distance from the
 * settings it publishes. The probe gets the display from SDL, looks up the selection's owner
 * through Xlib functions fetched at run time, and hands the owner's property bytes to the parser.
 * The parser walks the settings in sequence with a bounds-checked reader, since each one's size is
 * known only after its name and type have been read. The property buffer belongs to Xlib and is
 * freed once parsing is over.
 */
#include "platform/XSettings.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

constexpr int kTypeInteger = 0;
constexpr int kTypeString = 1;
constexpr int kTypeColour = 2;

// The blob's numbers in the byte order its first byte names (0: least significant first).
class BlobReader {
public:
    explicit BlobReader(std::string_view blob) : m_blob(blob) {}

    // m_at never passes the blob's size, so the subtraction cannot wrap; writing it as m_at +
    // bytes <= size could overflow for a huge length.
    bool Has(std::size_t bytes) const { return bytes <= m_blob.size() - m_at; }
    bool Skip(std::size_t bytes)
    {
        if (!Has(bytes))
            return false;
        m_at += bytes;
        return true;
    }
    bool Byte(unsigned &value)
    {
        if (!Has(1))
            return false;
        value = static_cast<unsigned char>(m_blob[m_at++]);
        return true;
    }
    bool Number(std::size_t bytes, std::uint32_t &value)
    {
        if (!Has(bytes))
            return false;
        value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            std::uint32_t const byte = static_cast<unsigned char>(m_blob[m_at + i]);
            // Bytes 01 02 give 258 with the most significant first and 513 otherwise. More than
            // four bytes would shift past the 32-bit value.
            value |= m_mostSignificantFirst ? byte << (8 * (bytes - 1 - i)) : byte << (8 * i);
        }
        m_at += bytes;
        return true;
    }
    bool Text(std::size_t length, std::string_view &text)
    {
        if (!Has(length))
            return false;
        // The view points into the blob, so it is good only while the blob's memory lives. The
        // padding must be present too, or the read fails.
        text = m_blob.substr(m_at, length);
        return Skip(Padded(length));
    }
    void SetMostSignificantFirst(bool first) { m_mostSignificantFirst = first; }
    // Rounds up to a multiple of four: the 19 bytes of "Net/DoubleClickTime" take up 20, while 0
    // stays 0.
    static std::size_t Padded(std::size_t length) { return (length + 3) / 4 * 4; }

private:
    std::string_view m_blob;
    std::size_t m_at = 0;
    bool m_mostSignificantFirst = false;
};

// Xlib through the library SDL already loaded, so the program does not link against X11.
struct XlibCalls {
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetSelectionOwner) getSelectionOwner = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XDefaultScreen) defaultScreen = nullptr;
    decltype(&XFree) free = nullptr;

    XlibCalls()
    {
        // RTLD_NOLOAD yields a handle only when the library is already in the process; otherwise
        // the pointers stay null and Complete() is false.
        void *library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return;
        internAtom = reinterpret_cast<decltype(internAtom)>(dlsym(library, "XInternAtom"));
        getSelectionOwner = reinterpret_cast<decltype(getSelectionOwner)>(dlsym(library, "XGetSelectionOwner"));
        getWindowProperty = reinterpret_cast<decltype(getWindowProperty)>(dlsym(library, "XGetWindowProperty"));
        defaultScreen = reinterpret_cast<decltype(defaultScreen)>(dlsym(library, "XDefaultScreen"));
        free = reinterpret_cast<decltype(free)>(dlsym(library, "XFree"));
    }
    bool Complete() const { return internAtom && getSelectionOwner && getWindowProperty && defaultScreen && free; }
};

} // namespace

bool ParseXSettingsDoubleClick(std::string_view blob, DoubleClickLimits &limits)
{
    BlobReader reader(blob);
    unsigned order = 0;
    std::uint32_t serial = 0;
    std::uint32_t count = 0;
    if (!reader.Byte(order) || order > 1)
        return false;
    // Must come before the first multi-byte number, as the count and the lengths depend on it.
    reader.SetMostSignificantFirst(order == 1);
    if (!reader.Skip(3) || !reader.Number(4, serial) || !reader.Number(4, count))
        return false;
    // Each setting uses up at least eight bytes, so an overlarge count fails at the blob's end
    // instead of looping on.
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned type = 0;
        std::uint32_t nameLength = 0;
        std::string_view name;
        std::uint32_t lastChange = 0;
        if (!reader.Byte(type) || !reader.Skip(1) || !reader.Number(2, nameLength) || !reader.Text(nameLength, name) ||
            !reader.Number(4, lastChange))
            return false;
        if (type == kTypeInteger) {
            std::uint32_t raw = 0;
            if (!reader.Number(4, raw))
                return false;
            auto const value = static_cast<std::int32_t>(raw);
            // A time of zero or less is passed over, whereas a distance of zero is accepted. A
            // time of 400 becomes 0.4 seconds.
            if (name == "Net/DoubleClickTime" && value > 0)
                limits.seconds = value / 1000.0;
            else if (name == "Net/DoubleClickDistance" && value >= 0)
                limits.distance = value;
        } else if (type == kTypeString) {
            // The value is read only to reach the next setting.
            std::uint32_t length = 0;
            std::string_view ignored;
            if (!reader.Number(4, length) || !reader.Text(length, ignored))
                return false;
        } else if (type == kTypeColour) {
            if (!reader.Skip(8))
                return false;
        } else {
            // The size of an unknown type's value is unknown, so the next setting could not be
            // found.
            return false;
        }
    }
    return true;
}

bool ProbeDesktopDoubleClick(SDL_Window *window, DoubleClickLimits &limits)
{
    if (!window)
        return false;
    SDL_SysWMinfo info;
    // SDL needs the version filled in before the call, to know which layout of the structure the
    // caller was built with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return false;
    // Looked up once, on the first call that gets this far, and kept for the rest of the process.
    static XlibCalls const calls;
    if (!calls.Complete())
        return false;
    Display *display = info.info.x11.display;
    // Each screen has its own manager selection; screen 0 gives "_XSETTINGS_S0".
    std::string const selection = "_XSETTINGS_S" + std::to_string(calls.defaultScreen(display));
    Window const owner = calls.getSelectionOwner(display, calls.internAtom(display, selection.c_str(), False));
    if (owner == None)
        return false;
    Atom const property = calls.internAtom(display, "_XSETTINGS_SETTINGS", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    // The length is counted in 32-bit units, so LONG_MAX / 4 asks for the whole property without
    // overflowing when turned into bytes.
    if (calls.getWindowProperty(display, owner, property, 0, LONG_MAX / 4, False, property, &type, &format, &items,
                                &remaining, &data) != Success || !data)
        return false;
    // Only with format 8 does items count bytes; with 16 or 32 it would be the wrong length for
    // the view.
    bool const read = format == 8 && ParseXSettingsDoubleClick(
                                         std::string_view(reinterpret_cast<char const *>(data), items), limits);
    calls.free(data);
    return read;
}
