// The daily wheel's rules: its ten sections, the weighted draw, the overshoot of
// the landing and the prize with the streak and friends bonuses. The wheel's screen
// (dialogs/daily_wheel.*) draws through these and the model keeps what was drawn.
#pragma once

#include <array>
#include <cstdint>

namespace plumora::wheel {

inline constexpr int kSections = 10;
inline constexpr int kTotalWeight = 11600;
inline constexpr int kMinOvershoot = -10, kMaxOvershoot = 25;
/// Overshoot draws below this land without one.
inline constexpr int kOvershootFrom = 15;
inline constexpr double kSectionDegrees = 36;

struct Section {
  double share;  ///< of `base`
  int weight;
};

/// Sections 1 .. 10 in wheel order (index 0 is section 1).
inline constexpr std::array<Section, kSections> kWheel{{{0.25, 300},
                                                        {0.5, 200},
                                                        {0.01, 1000},
                                                        {0.1, 200},
                                                        {0.025, 3000},
                                                        {0.05, 2000},
                                                        {0.075, 1800},
                                                        {0.01, 1000},
                                                        {0.05, 2000},
                                                        {0.5, 100}}};

/// The section of a draw r in 1 .. kTotalWeight: the first whose running weight reaches r.
int sectionOf(int r);
/// The overshoot in degrees of a draw o in kMinOvershoot .. kMaxOvershoot.
int overshootOf(int o);
/// The section's amount in coins at `base` (whole coins, halves up).
int64_t amountOf(int section, int64_t base);
/// amount + amount × 10·days / 100 + amount × 10·friends / 100, in whole coins (saturating).
int64_t totalOf(int64_t amount, int64_t days, int64_t friends);

}  // namespace plumora::wheel
