// Objects that keep marks on lines of files (bookmarks, breakpoints) listen to line splits
// and joins, so that their marks follow the text.
#pragma once

#include <string>

class LineNumberListener {
public:
    virtual ~LineNumberListener() = default;
    // Line y + 1 has just been appended to line y and removed.
    virtual void LineDeleted(std::string const &path, int y) = 0;
    // Line y has just been split; the part after the split point is the new line y + 1.
    virtual void LineInserted(std::string const &path, int y) = 0;
};

// Appends the listener unless it is already registered. Listeners are told in
// registration order.
void RegisterLineNumberListener(LineNumberListener *listener);
// Removes a listener (one that does not live as long as the program, such as a test's).
void UnregisterLineNumberListener(LineNumberListener *listener);

void NotifyLineDeleted(std::string const &path, int y);
void NotifyLineInserted(std::string const &path, int y);
