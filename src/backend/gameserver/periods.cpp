/*
 * Finds the week or month around a moment by shifting unix seconds into the board's zone, flooring
 * them to a day number, doing the calendar work on whole days and shifting the bounds back. The
 * text functions repeat the shift, so they need the same offset the period was made with.
 */
#include "backend/gameserver/periods.h"

#include <cstdio>

namespace backend {

namespace {

constexpr int64_t kDay = 86400;

// Rounds down where plain division rounds towards zero: a second before 1970 gives day -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 for a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years count from March here, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

std::string DayText(int64_t localDay) {
    int64_t y;
    unsigned m, d;
    CivilFromDays(localDay, &y, &m, &d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld.%02u.%02u", static_cast<long long>(y), m, d);
    return buf;
}

}  // namespace

// Day 0 gives (0 + 3) mod 7 = 3, so its week starts on day -3, Monday 1969-12-29.
Period WeekOf(int64_t now, int offsetMinutes) {
    const int64_t off = int64_t{offsetMinutes} * 60;
    const int64_t day = FloorDiv(now + off, kDay);
    // 1970-01-01 was a Thursday: Monday-based weekday = (day + 3) mod 7.
    const int64_t monday = day - ((day % 7 + 7 + 3) % 7);
    return {monday * kDay - off, (monday + 7) * kDay - off};
}

Period MonthOf(int64_t now, int offsetMinutes) {
    const int64_t off = int64_t{offsetMinutes} * 60;
    int64_t y;
    unsigned m, d;
    CivilFromDays(FloorDiv(now + off, kDay), &y, &m, &d);
    const int64_t first = DaysFromCivil(y, m, 1);
    const int64_t next = m == 12 ? DaysFromCivil(y + 1, 1, 1) : DaysFromCivil(y, m + 1, 1);
    return {first * kDay - off, next * kDay - off};
}

std::string LastDayText(const Period& p, int offsetMinutes) {
    // The end is exclusive, the local midnight after the last day, hence the step back by one.
    return DayText(FloorDiv(p.end + int64_t{offsetMinutes} * 60, kDay) - 1);
}

std::string FirstDayText(const Period& p, int offsetMinutes) {
    return DayText(FloorDiv(p.start + int64_t{offsetMinutes} * 60, kDay));
}

}  // namespace backend
