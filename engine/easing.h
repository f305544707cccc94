// Easings as small pure functions: t in [0, 1] -> progress, f(0) = 0 and f(1) = 1.
#pragma once

namespace eng {

/// An easing: maps the elapsed fraction of a tween to its progress.
using Easing = double (*)(double t);

namespace easing {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inExpo(double t);
double outExpo(double t);
double inOutExpo(double t);
double inBack(double t);
double outBack(double t);
double inOutBack(double t);
double inElastic(double t);
double outElastic(double t);
double inOutElastic(double t);
double inBounce(double t);
double outBounce(double t);
double inOutBounce(double t);

/// Every easing with its name, for tables and scripts.
struct Named {
  const char* name;
  Easing fn;
};
/// The easings above in declaration order; count in `kAllCount`.
extern const Named kAll[];
extern const int kAllCount;
/// The easing of that name ("outBack", ...), or nullptr.
Easing byName(const char* name);
}  // namespace easing

}  // namespace eng
