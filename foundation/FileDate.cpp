/*
 * Describes a file time by its distance from now: both times become local calendar dates, each
 * date becomes a day number, and the difference picks the wording. The overload without a time to
 * compare with takes the fixed clock when one is set, otherwise the system's, and passes it on.
 */
#include "foundation/FileDate.h"

#include "foundation/Diagnostics.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<bool> g_clockFixed{false};
std::atomic<std::time_t> g_fixedNow{0};

char const *const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March, so the leap day comes last: 1 March 2024 gives era 5, year 24,
    // day 0, hence 730485 + 8766 - 719468 = 19783.
    year -= month <= 2;
    int64_t const era = (year >= 0 ? year : year - 399) / 400;
    unsigned const yearOfEra = static_cast<unsigned>(year - era * 400);
    unsigned const dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    unsigned const dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

int64_t LocalDayNumber(std::tm const &local)
{
    return DaysFromCivil(static_cast<int64_t>(local.tm_year) + 1900,
                         static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));
}

} // namespace

std::string FormatFileDate(std::time_t fileTime, std::time_t now)
{
    std::tm file {};
    std::tm current {};
    if (!localtime_r(&fileTime, &file) || !localtime_r(&now, &current))
        return "?";
    int64_t const days = LocalDayNumber(current) - LocalDayNumber(file);
    if (days == 0)
        return FormatString("Today %02d:%02d", file.tm_hour, file.tm_min);
    if (days == 1)
        return FormatString("Yesterday %02d:%02d", file.tm_hour, file.tm_min);
    if (days > 1 && days < 10)
        return FormatString("%d days ago", static_cast<int>(days));
    // Only 10 days or more and future times get here; the test for days > 0 keeps a future date in
    // this year from being shown without its year.
    if (days > 0 && file.tm_year == current.tm_year)
        return FormatString("%d %s", file.tm_mday, kMonthNames[file.tm_mon]);
    return FormatString("%d/%d/%d", file.tm_year + 1900, file.tm_mon + 1, file.tm_mday);
}

std::string FormatFileDate(std::time_t fileTime)
{
    std::time_t const now = g_clockFixed.load() ? g_fixedNow.load() : std::time(nullptr);
    return FormatFileDate(fileTime, now);
}

void SetFileDateClockForTesting(std::optional<std::time_t> now)
{
    g_fixedNow.store(now.value_or(0));
    g_clockFixed.store(now.has_value());
}
