/*
 * Gives the time in whole seconds, either from the system clock or from a start plus game time.
 */
#include "engine/clock.h"

#include <chrono>
#include <cmath>

namespace eng {

int64_t RealClock::now() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Part seconds are dropped: 1999 ms of game time add 1.
int64_t VirtualClock::now() const { return start_ + int64_t(std::floor(gameMs_ / 1000.0)) + travelled_; }

}  // namespace eng
