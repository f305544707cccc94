// Game time and wall time from one injectable source, so headless runs and
// tests can pass a 2-second splash in microseconds or travel days ahead.
#pragma once
#include <cstdint>

namespace eng {

/// Frames per second of game time.
inline constexpr int kFramesPerSecond = 60;
/// Game time at which frame n starts, in ms (frame 0 starts at 0).
inline constexpr double frameStartMs(int64_t n) { return double(n) * 1000.0 / kFramesPerSecond; }

/// Source of game time (ms, advanced by the engine frame by frame) and of wall time (whole seconds).
class Clock {
public:
  virtual ~Clock() = default;
  /// Game time of the current frame in ms; starts at 0.
  double gameMs() const { return gameMs_; }
  /// Wall clock in whole seconds since the epoch.
  virtual int64_t now() const = 0;
  /// Moves game time forward by ms (negative values are ignored).
  virtual void advance(double ms) {
    if (ms > 0) gameMs_ += ms;
  }
  /// Sets game time to an absolute value in ms (never backwards).
  void advanceTo(double ms) {
    if (ms > gameMs_) advance(ms - gameMs_);
  }

protected:
  double gameMs_ = 0;
};

/// Wall time from the system clock; game time as the engine advances it.
class RealClock final : public Clock {
public:
  int64_t now() const override;
};

/// Wall time derived from game time: start seconds + whole seconds of game time + travelled seconds.
class VirtualClock final : public Clock {
public:
  /// startSeconds: wall clock at game time 0.
  explicit VirtualClock(int64_t startSeconds = 1443870000) : start_(startSeconds) {}
  int64_t now() const override;
  /// Sets the wall clock at game time 0, in seconds since the epoch.
  void setStart(int64_t seconds) { start_ = seconds; }
  /// Moves the wall clock forward (or back) without moving game time, in seconds.
  void travel(int64_t seconds) { travelled_ += seconds; }

private:
  int64_t start_;
  int64_t travelled_ = 0;
};

}  // namespace eng
