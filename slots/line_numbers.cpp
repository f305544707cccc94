// The paylines' numbers at both ends, for players who cannot tell the lines apart by colour.
#include <map>

#include "engine/engine.h"
#include "engine/shapes.h"
#include "slots/line_marks.h"
#include "slots/slot_machine.h"

namespace plumora::slots {

void SlotMachine::showLineNumbers(bool on, const std::string& font) {
  if (on && lineNumbers_.empty()) {
    eng::Display& display = engine_.display();
    const double h = theme_.tileHeight, w = theme_.tileWidth;
    constexpr double kBadge = 20;
    // Lines that start (or end) on the same row get their badges stacked up and down it.
    std::map<int, int> starts, ends;
    for (std::size_t i = 0; i < line.size() && i < linePositions.size(); ++i) {
      const auto& cells = linePositions[i];
      if (cells.empty()) continue;
      const auto& first = cells.front();
      const auto& last = cells.back();
      const eng::Point from{first.r * h - w, first.t * h}, to{last.r * h - w, last.t * h};
      const double room = h / 2 - kBadge;
      // Just outside the reels, so no symbol is covered.
      const lineMarks::End start{
          from, {from.x - w / 2 + 2, from.y + lineMarks::stackShift(starts[first.t]++, 2 * kBadge + 2, room)}};
      const lineMarks::End end{to,
                               {to.x + w / 2 - 2, to.y + lineMarks::stackShift(ends[last.t]++, 2 * kBadge + 2, room)}};
      eng::Color color{1, 1, 1, 1};
      for (const auto& child : line[i]->children())
        if (auto stroke = std::dynamic_pointer_cast<eng::Line>(child)) color = stroke->strokeColor();
      auto marks = display.newGroup(line[i]);
      marks->name = line[i]->name;
      lineMarks::badges(display, marks, static_cast<int>(i) + 1, start, end,
                        {.badge = kBadge, .fontSize = 28, .font = font, .color = color});
      lineNumbers_.push_back(marks);
    }
  }
  for (const auto& marks : lineNumbers_)
    if (auto g = marks.lock()) g->isVisible = on;
}

}  // namespace plumora::slots
