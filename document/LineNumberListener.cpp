/*
 * Keeps one process-wide list of listeners and hands each line join or split to them in turn, on
 * the caller's thread. The list holds bare pointers and takes no lock, so a listener must
 * unregister before it is destroyed.
 */
#include "document/LineNumberListener.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<LineNumberListener *> &Listeners()
{
    // Made on first use, so registering works even during static initialization.
    static std::vector<LineNumberListener *> listeners;
    return listeners;
}

} // namespace

void RegisterLineNumberListener(LineNumberListener *listener)
{
    auto &listeners = Listeners();
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void UnregisterLineNumberListener(LineNumberListener *listener)
{
    auto &listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

bool HoldsText(std::string_view text)
{
    return text.find_first_not_of(" \t") != std::string_view::npos;
}

void NotifyLineDeleted(std::string const &path, int y, bool headHasText)
{
    // Walks the list itself, so a listener must not register or unregister from within the call.
    for (LineNumberListener *listener : Listeners())
        listener->LineDeleted(path, y, headHasText);
}

void NotifyLineInserted(std::string const &path, int y, bool tailHasText)
{
    for (LineNumberListener *listener : Listeners())
        listener->LineInserted(path, y, tailHasText);
}
