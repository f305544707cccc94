// A payline drawn so that it can be told apart without its colour: its number in a badge
// at both ends, tied to the line's ends by a short stroke in the line's colour.
#pragma once

#include <string>
#include <vector>

#include "engine/display.h"

namespace plumora::lineMarks {

struct Style {
  double stroke = 5;
  double badge = 16;  ///< the badges' radius
  double fontSize = 20;
  std::string font;
  eng::Color color{1, 1, 1, 1};
};

/// Where a line's badge sits beside its end (`from`): `out` units outwards, `shift` units
/// up or down so that lines that share the end keep their badges apart.
struct End {
  eng::Point from;
  eng::Point badge;
};

/// The line through `points` in `parent` with its two badges.
void draw(eng::Display& display, const eng::GroupRef& parent, const std::vector<eng::Point>& points, int line,
          const End& start, const End& end, const Style& style);
/// Only the two badges and their ties, for a line already drawn (named "<parent>.mark.start"
/// and ".mark.end").
void badges(eng::Display& display, const eng::GroupRef& parent, int line, const End& start, const End& end,
            const Style& style);
/// The vertical shift of the `k`-th line (0-based) to end at a shared point, within ±`room`:
/// 0, +step, −step, +2 step, ...
double stackShift(int k, double step, double room);

}  // namespace plumora::lineMarks
