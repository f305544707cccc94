// Easings after Robert Penner's equations, normalised to t in [0, 1].
#include "engine/easing.h"

#include <cmath>
#include <cstring>

namespace eng::easing {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Sets how far the back easings overshoot: with this value outBack peaks at about 1.1 before
// settling on 1.
constexpr double kBack = 1.70158;
// Lets callers pass a time slightly past the end and still land on the final value. NaN fails both
// comparisons and passes through.
double clamp01(double t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
}  // namespace

double linear(double t) { return clamp01(t); }
double inQuad(double t) {
  t = clamp01(t);
  return t * t;
}
double outQuad(double t) {
  t = clamp01(t);
  return t * (2 - t);
}
double inOutQuad(double t) {
  t = clamp01(t);
  // Both halves give 0.5 at t = 0.5, so the curve has no jump.
  return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
}
double inExpo(double t) {
  t = clamp01(t);
  // The power alone would start at 2^-10, about 0.001, so t = 0 is pinned to 0.
  return t == 0 ? 0 : (t == 1 ? 1 : std::pow(2, 10 * (t - 1)));
}
double outExpo(double t) {
  t = clamp01(t);
  return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
}
double inOutExpo(double t) {
  t = clamp01(t);
  if (t == 0 || t == 1) return t;
  return t < 0.5 ? 0.5 * std::pow(2, 20 * t - 10) : 1 - 0.5 * std::pow(2, -20 * t + 10);
}
double inBack(double t) {
  t = clamp01(t);
  return t * t * ((kBack + 1) * t - kBack);
}
double outBack(double t) {
  // Shifts t to -1..0, which turns the inBack curve round to end at 1.
  t = clamp01(t) - 1;
  return t * t * ((kBack + 1) * t + kBack) + 1;
}
double inOutBack(double t) {
  t = clamp01(t);
  // Each half is drawn at half height, so the larger factor keeps the dip at about 10 percent of
  // the full range.
  const double s = kBack * 1.525;
  if (t < 0.5) {
    const double u = 2 * t;
    return 0.5 * (u * u * ((s + 1) * u - s));
  }
  const double u = 2 * t - 2;
  return 0.5 * (u * u * ((s + 1) * u + s) + 2);
}
double inElastic(double t) {
  t = clamp01(t);
  // The ends are returned directly because the formula only comes near them: at t = 0 it gives
  // about -0.0005.
  if (t == 0 || t == 1) return t;
  return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1.075) * 2 * kPi / 0.3);
}
double outElastic(double t) {
  t = clamp01(t);
  if (t == 0 || t == 1) return t;
  return std::pow(2, -10 * t) * std::sin((t - 0.075) * 2 * kPi / 0.3) + 1;
}
double inOutElastic(double t) {
  t = clamp01(t);
  if (t == 0 || t == 1) return t;
  // The shift s is a quarter period, so the sine is -1 at u = 0 and both branches meet at 0.5.
  const double p = 0.45, s = p / 4, u = 2 * t - 1;
  if (u < 0) return -0.5 * std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / p);
  return 0.5 * std::pow(2, -10 * u) * std::sin((u - s) * 2 * kPi / p) + 1;
}
double outBounce(double t) {
  t = clamp01(t);
  // Four parabolas with rising low points (0, 0.75, 0.9375, 0.984375) that touch 1 where they
  // join. For t = 0.5 the second applies: t becomes about -0.045 and the result is 0.765625.
  const double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}
// Plays outBounce backwards and upside down.
double inBounce(double t) { return 1 - outBounce(1 - clamp01(t)); }
double inOutBounce(double t) {
  t = clamp01(t);
  return t < 0.5 ? 0.5 * inBounce(2 * t) : 0.5 * outBounce(2 * t - 1) + 0.5;
}

// An easing missing from this table cannot be found by name.
const Named kAll[] = {
    {"linear", linear},
    {"inQuad", inQuad},
    {"outQuad", outQuad},
    {"inOutQuad", inOutQuad},
    {"inExpo", inExpo},
    {"outExpo", outExpo},
    {"inOutExpo", inOutExpo},
    {"inBack", inBack},
    {"outBack", outBack},
    {"inOutBack", inOutBack},
    {"inElastic", inElastic},
    {"outElastic", outElastic},
    {"inOutElastic", inOutElastic},
    {"inBounce", inBounce},
    {"outBounce", outBounce},
    {"inOutBounce", inOutBounce},
};
const int kAllCount = int(sizeof(kAll) / sizeof(kAll[0]));

// Exact, case-sensitive match; name must not be null.
Easing byName(const char* name) {
  for (const auto& n : kAll)
    if (std::strcmp(n.name, name) == 0) return n.fn;
  return nullptr;
}

}  // namespace eng::easing
