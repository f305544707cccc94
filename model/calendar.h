// Local calendar arithmetic on wall-clock seconds: the day marks of the visit
// streak and the end of the current local day. The time zone is the process's
// (TZ), so tests can pin it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plumora {

struct LocalTime {
  int year = 1970;
  int yearDay = 1;  ///< 1 = 1 January
  int hour = 0, minute = 0, second = 0;
};

/// The local date and time of a wall-clock instant (whole seconds since the epoch).
LocalTime localTime(int64_t seconds);

/// Four-digit year followed by the three-digit day of the year: 3 October 2015 -> "2015276".
std::string dayMark(int64_t seconds);

/// The last second (23:59:59) of the local day holding `seconds`, counted from the clock
/// fields: seconds + (23 - hour) * 3600 + (59 - minute) * 60 + (59 - second).
int64_t lastSecondOfDay(int64_t seconds);

/// The daily visit streak after a start on day `today`: the mark is appended when it follows
/// the last one by exactly 1 as numbers, the list is kept when it ends with it, and otherwise
/// restarts with `today` alone (which also covers 1 January after 31 December).
std::vector<std::string> nextStreak(const std::vector<std::string>& days, const std::string& today);

}  // namespace plumora
