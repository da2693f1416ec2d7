// The weekly and monthly boards: a week runs from Monday 00:00, a month from its first day, both in
// the board's time zone (an offset from UTC).
#pragma once

#include <cstdint>
#include <string>

namespace backend {

struct Period {
    int64_t start;  // unix seconds, inclusive
    int64_t end;    // unix seconds, exclusive
};

Period WeekOf(int64_t now, int offsetMinutes);
Period MonthOf(int64_t now, int offsetMinutes);
// "YYYY.MM.DD" of the last day inside the period, in the board's time zone.
std::string LastDayText(const Period& p, int offsetMinutes);
std::string FirstDayText(const Period& p, int offsetMinutes);

}  // namespace backend
