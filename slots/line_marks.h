// A payline drawn so that it can be told apart without its colour: the line with its
// number in a badge at both ends.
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

/// The line through `points` in `parent`, with "line" badges at its first and last point
/// (named "<parent>.mark.start" and ".mark.end").
void draw(eng::Display& display, const eng::GroupRef& parent, const std::vector<eng::Point>& points, int line,
          const Style& style);
/// Only the two badges, for a line already drawn.
void badges(eng::Display& display, const eng::GroupRef& parent, const std::vector<eng::Point>& points, int line,
            const Style& style);

}  // namespace plumora::lineMarks
