/*
 * Breaks wall-clock seconds into local calendar fields and derives the day mark and the day's end
 * from them. The visit streak is worked out from marks alone and never consults the clock.
 */
#include "model/calendar.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace plumora {
namespace {

bool markNumber(const std::string& mark, long long& out) {
  const char* end = mark.data() + mark.size();
  auto [ptr, ec] = std::from_chars(mark.data(), end, out);
  // Parsing stops at the first non-digit, so "2015x" leaves ptr short of the end and is rejected.
  return ec == std::errc() && ptr == end && !mark.empty();
}

}  // namespace

LocalTime localTime(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_yday + 1, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string dayMark(int64_t seconds) {
  const LocalTime lt = localTime(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%03d", lt.year, lt.yearDay);
  return buf;
}

int64_t lastSecondOfDay(int64_t seconds) {
  const LocalTime lt = localTime(seconds);
  return seconds + (23 - lt.hour) * 3600 + (59 - lt.minute) * 60 + (59 - lt.second);
}

std::vector<std::string> nextStreak(const std::vector<std::string>& days, const std::string& today) {
  long long last = 0, now = 0;
  if (!days.empty() && markNumber(days.back(), last) && markNumber(today, now)) {
    // Across a year's end, 2016001 - 2015365 = 636, so the streak restarts.
    if (now - last == 1) {
      auto longer = days;
      longer.push_back(today);
      return longer;
    }
  }
  if (!days.empty() && days.back() == today) return days;
  return {today};
}

}  // namespace plumora
