// The paylines' numbers at both ends, for players who cannot tell the lines apart by colour.
#include "app/theme.h"
#include "engine/engine.h"
#include "slots/line_marks.h"
#include "slots/slot_machine.h"

namespace plumora::slots {

void SlotMachine::showLineNumbers(bool on, const std::string& font) {
  if (on && lineNumbers_.empty()) {
    eng::Display& display = engine_.display();
    const double h = theme_.tileHeight, w = theme_.tileWidth;
    for (std::size_t i = 0; i < line.size() && i < linePositions.size(); ++i) {
      const auto& cells = linePositions[i];
      if (cells.empty()) continue;
      // Just outside the reels, level with the line's first and last cell, so no symbol is covered.
      const auto& first = cells.front();
      const auto& last = cells.back();
      const std::vector<eng::Point> ends = {{first.r * h - w - w / 2 + 4, first.t * h},
                                            {last.r * h - w + w / 2 - 4, last.t * h}};
      auto marks = display.newGroup(line[i]);
      marks->name = line[i]->name;
      lineMarks::badges(display, marks, ends, static_cast<int>(i) + 1,
                        {.badge = 17, .fontSize = 20, .font = font, .color = {1, 1, 1, 1}});
      lineNumbers_.push_back(marks);
    }
  }
  for (const auto& marks : lineNumbers_)
    if (auto g = marks.lock()) g->isVisible = on;
}

}  // namespace plumora::slots
