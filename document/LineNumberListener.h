// Objects that keep marks on lines of files (bookmarks, breakpoints) listen to line splits
// and joins, so that their marks follow the text.
//
// Each event says where the text went, as if the edit had been made one character at a
// time: a split tells whether the part that went down to the new line holds text, a join
// whether the line that took the next one in held text before it.
#pragma once

#include <string>
#include <string_view>

class LineNumberListener {
public:
    virtual ~LineNumberListener() = default;
    // Line y + 1 has just been appended to line y and removed. headHasText: line y held
    // more than blanks before the join.
    virtual void LineDeleted(std::string const &path, int y, bool headHasText) = 0;
    // Line y has just been split; the part after the split point is the new line y + 1.
    // tailHasText: that part holds more than blanks.
    virtual void LineInserted(std::string const &path, int y, bool tailHasText) = 0;
};

// True when the text holds a character other than a space or a tab.
bool HoldsText(std::string_view text);

// Appends the listener unless it is already registered. Listeners are told in
// registration order.
void RegisterLineNumberListener(LineNumberListener *listener);
// Removes a listener (one that does not live as long as the program, such as a test's).
void UnregisterLineNumberListener(LineNumberListener *listener);

void NotifyLineDeleted(std::string const &path, int y, bool headHasText);
void NotifyLineInserted(std::string const &path, int y, bool tailHasText);
