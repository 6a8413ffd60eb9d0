// The short relative date shown for file times: "Today 14:05", "Yesterday 09:30",
// "3 days ago", "4 Mar", "2023/12/31".
#pragma once

#include <ctime>
#include <optional>
#include <string>

// Days are counted between local calendar dates, so a file from the evening before is
// "Yesterday" also across a month or year end. A time in the future is shown as a date.
std::string FormatFileDate(std::time_t fileTime, std::time_t now);
// The same against the current time (or the clock fixed for tests).
std::string FormatFileDate(std::time_t fileTime);

// Test hook: a fixed "now" for FormatFileDate; nullopt returns to the real clock.
void SetFileDateClockForTesting(std::optional<std::time_t> now);
