/*
 * Draws the numbered badges at a payline's ends and works out how far to shift badges that share
 * an end. draw strokes the line and then calls badges, which can also run alone for a line that
 * already exists. stackShift touches no display object; its result has to be put into an End
 * before the badges are drawn.
 */
#include "slots/line_marks.h"

#include <cmath>

#include "engine/shapes.h"
#include "engine/text.h"

namespace plumora::lineMarks {

double stackShift(int k, double step, double room) {
  // Counts the centre plus the whole steps that fit on either side: room 30 and step 10 give 7
  // slots. The minimum of 1 keeps the modulo below valid when room is negative.
  const int slots = std::max(1, 2 * static_cast<int>(std::floor(room / step)) + 1);
  const int i = k % slots;
  // Integer division pairs the slots: i = 1 and 2 give one step, 3 and 4 give two, and the parity
  // picks the sign. With 7 slots, k = 7 is back at the centre, where k = 0 sits.
  const double magnitude = step * ((i + 1) / 2);
  return i % 2 == 1 ? magnitude : -magnitude;
}

void badges(eng::Display& display, const eng::GroupRef& parent, int line, const End& start, const End& end,
            const Style& style) {
  for (const auto& [name, at] : {std::pair{"start", start}, std::pair{"end", end}}) {
    auto tie = display.newLine(parent, {at.from, at.badge});
    tie->strokeWidth = std::max(1.0, style.stroke * 0.6);
    tie->setStrokeColor(style.color);
    auto badge = display.newGroup(parent);
    badge->name = parent->name + ".mark." + name;
    badge->x = at.badge.x;
    badge->y = at.badge.y;
    auto disc = display.newCircle(badge, 0, 0, style.badge);
    disc->setFillColor(1, 1, 1, 1);
    disc->strokeWidth = std::max(2.0, style.badge / 5);
    disc->setStrokeColor(style.color);
    eng::TextDef def;
    def.font = style.font;
    def.fontSize = style.fontSize;
    def.align = eng::TextAlign::center;
    auto number = display.newText(badge, def);
    number->name = badge->name + ".number";
    number->setText(std::to_string(line));
    number->setFillColor(0.08f, 0.02f, 0.12f, 1);
  }
}

void draw(eng::Display& display, const eng::GroupRef& parent, const std::vector<eng::Point>& points, int line,
          const End& start, const End& end, const Style& style) {
  auto stroke = display.newLine(parent, points);
  stroke->strokeWidth = style.stroke;
  stroke->setStrokeColor(style.color);
  badges(display, parent, line, start, end, style);
}

}  // namespace plumora::lineMarks
