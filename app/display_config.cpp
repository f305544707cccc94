/*
 * Derives a landscape content area from the screen's pixels, and the layout metrics from that
 * area.
 */
#include "app/display_config.h"

#include <algorithm>
#include <cmath>

namespace plumora {

ContentSize contentArea(int screenW, int screenH) {
  const int longSide = std::max(screenW, screenH);
  const int shortSide = std::min(screenW, screenH);
  if (shortSide <= 0) return {};  // no usable screen size yet: keep the 16:9 default
  const double aspect = static_cast<double>(longSide) / shortSide;
  // 1920x1080 has aspect 1.778 and gives 1365x768; 1024x768 has 1.333 and stays 1024x768.
  if (aspect >= 1.5) return {static_cast<int>(std::lround(768.0 * aspect)), 768};
  return {1024, static_cast<int>(std::lround(1024.0 / aspect))};
}

ScreenMetrics ScreenMetrics::of(ContentSize content) {
  ScreenMetrics m;
  m.w = content.width;
  m.h = content.height + 2;
  m.centerX = content.width / 2.0;
  m.centerY = content.height / 2.0;
  // The 2 extra units of height split evenly: height 768 gives top -1 and bottom 769.
  m.top = m.centerY - m.h / 2;
  m.bottom = m.centerY + m.h / 2;
  m.left = m.centerX - m.w / 2;
  m.right = m.centerX + m.w / 2;
  return m;
}

}  // namespace plumora
