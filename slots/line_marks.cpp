#include "slots/line_marks.h"

#include "engine/shapes.h"
#include "engine/text.h"

namespace plumora::lineMarks {

void badges(eng::Display& display, const eng::GroupRef& parent, const std::vector<eng::Point>& points, int line,
            const Style& style) {
  if (points.empty()) return;
  for (const auto& [end, at] : {std::pair{"start", points.front()}, std::pair{"end", points.back()}}) {
    auto badge = display.newGroup(parent);
    badge->name = parent->name + ".mark." + end;
    badge->x = at.x;
    badge->y = at.y;
    auto disc = display.newCircle(badge, 0, 0, style.badge);
    disc->setFillColor(style.color);
    disc->strokeWidth = std::max(1.0, style.badge / 6);
    disc->setStrokeColor(0, 0, 0, 0.8f);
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
          const Style& style) {
  auto stroke = display.newLine(parent, points);
  stroke->strokeWidth = style.stroke;
  stroke->setStrokeColor(style.color);
  badges(display, parent, points, line, style);
}

}  // namespace plumora::lineMarks
