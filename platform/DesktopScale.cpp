#include "platform/DesktopScale.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <sstream>

namespace {

constexpr float kBaseDpi = 96.0f;

// A desktop's scale to the nearest quarter, never below 1 (a slightly low DPI is noise).
float Quarters(float scale)
{
    return std::clamp(std::round(scale * 4.0f) / 4.0f, 1.0f, 4.0f);
}

float PositiveNumber(std::string const &text)
{
    if (text.empty())
        return 0.0f;
    char *end = nullptr;
    float const value = std::strtof(text.c_str(), &end);
    return end != text.c_str() && std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

// "Xft.dpi:\t192" among the resource lines.
float XftDpi(std::string const &resources)
{
    std::istringstream lines(resources);
    std::string line;
    while (std::getline(lines, line)) {
        constexpr char kName[] = "Xft.dpi:";
        if (line.compare(0, sizeof kName - 1, kName) == 0)
            return PositiveNumber(line.substr(sizeof kName - 1));
    }
    return 0.0f;
}

std::string Environment(char const *name)
{
    char const *value = std::getenv(name);
    return value ? value : "";
}

// Through the X library SDL already loaded, as the display-loss handler does, so the
// program does not link against X11.
std::string XResources()
{
    void *library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return {};
    auto const open = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(library, "XOpenDisplay"));
    auto const resources = reinterpret_cast<decltype(&XResourceManagerString)>(dlsym(library, "XResourceManagerString"));
    auto const close = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(library, "XCloseDisplay"));
    std::string text;
    if (open && resources && close) {
        if (Display *display = open(nullptr)) {
            if (char const *string = resources(display))
                text = string;
            close(display);
        }
    }
    dlclose(library);
    return text;
}

} // namespace

float ChooseUiScale(ScaleSources const &sources)
{
    if (sources.userScale > 0.0f)
        return std::clamp(sources.userScale, 0.5f, 4.0f);
    if (float const dpi = XftDpi(sources.xResources); dpi > 0.0f)
        return Quarters(dpi / kBaseDpi);
    if (float const gdk = PositiveNumber(sources.gdkScale); gdk > 0.0f)
        return Quarters(gdk);
    if (float const qt = PositiveNumber(sources.qtScaleFactor); qt > 0.0f)
        return Quarters(qt);
    // X servers often work a display's DPI out from made-up millimetres: only a clearly
    // dense screen counts.
    if (sources.displayDpi >= 1.5f * kBaseDpi)
        return Quarters(sources.displayDpi / kBaseDpi);
    return 1.0f;
}

ScaleSources ReadScaleSources(float userScale)
{
    ScaleSources sources;
    sources.userScale = userScale;
    sources.xResources = XResources();
    sources.gdkScale = Environment("GDK_SCALE");
    sources.qtScaleFactor = Environment("QT_SCALE_FACTOR");
    float diagonal = 0.0f, horizontal = 0.0f, vertical = 0.0f;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) == 0)
        sources.displayDpi = vertical;
    return sources;
}
