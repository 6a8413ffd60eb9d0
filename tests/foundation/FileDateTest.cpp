#include "foundation/FileDate.h"

#include <gtest/gtest.h>

namespace {

// A local time, so that the tests hold in every time zone.
std::time_t Local(int year, int month, int day, int hour = 12, int minute = 0)
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

} // namespace

TEST(FileDate, Table)
{
    struct Case {
        std::time_t file;
        std::time_t now;
        char const *expected;
    };
    Case const cases[] = {
        {Local(2025, 6, 15, 9, 5), Local(2025, 6, 15, 23, 59), "Today 09:05"},
        {Local(2025, 6, 14, 23, 59), Local(2025, 6, 15, 0, 1), "Yesterday 23:59"},
        {Local(2025, 6, 12), Local(2025, 6, 15), "3 days ago"},
        {Local(2025, 6, 6), Local(2025, 6, 15), "9 days ago"},
        {Local(2025, 3, 4), Local(2025, 6, 15), "4 Mar"},
        {Local(2025, 6, 5), Local(2025, 6, 15), "5 Jun"},
        {Local(2023, 11, 20), Local(2025, 6, 15), "2023/11/20"},
        // Across a year end.
        {Local(2024, 12, 31, 22, 30), Local(2025, 1, 1, 8, 0), "Yesterday 22:30"},
        {Local(2024, 12, 29), Local(2025, 1, 2), "4 days ago"},
        {Local(2024, 12, 20), Local(2025, 1, 2), "2024/12/20"},
        // Leap years: 29 February counts as a day; a leap year is 366 days long.
        {Local(2024, 2, 28), Local(2024, 3, 1), "2 days ago"},
        {Local(2024, 2, 29, 7, 45), Local(2024, 3, 1), "Yesterday 07:45"},
        {Local(2024, 12, 31), Local(2025, 1, 1), "Yesterday 12:00"},
        {Local(2025, 1, 1), Local(2026, 1, 1), "2025/1/1"},
        // A file from the future is shown as its date, never as "-2 days ago".
        {Local(2025, 6, 17), Local(2025, 6, 15), "2025/6/17"},
        {Local(2025, 6, 15, 18, 0), Local(2025, 6, 15, 8, 0), "Today 18:00"},
    };
    for (Case const &c : cases)
        EXPECT_EQ(FormatFileDate(c.file, c.now), c.expected);
}

TEST(FileDate, FixedClock)
{
    SetFileDateClockForTesting(Local(2025, 1, 1, 0, 30));
    EXPECT_EQ(FormatFileDate(Local(2024, 12, 31, 23, 50)), "Yesterday 23:50");
    EXPECT_EQ(FormatFileDate(Local(2025, 1, 1, 0, 10)), "Today 00:10");
    SetFileDateClockForTesting(std::nullopt);
    EXPECT_EQ(FormatFileDate(std::time(nullptr)).rfind("Today ", 0), 0u);
}
