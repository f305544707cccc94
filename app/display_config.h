// Display configuration: the logical content area the game lays itself out in,
// how that area is fitted to the window (fill and crop), and when the "@2x"
// pictures are used. The engine applies these numbers; they are computed here.
#pragma once

#include <string>

#include "engine/screen_fit.h"

namespace plumora {

/// Size of the logical content area in content units, landscape (width is the long side).
struct ContentSize {
  int width = 1365;
  int height = 768;
};

/// The engine's fit rule, which the display applies (see engine/screen_fit.h).
using eng::FillCrop;
using eng::highResName;
using eng::usesHighRes;

/// The screen metrics in content units, set once at start.
struct ScreenMetrics {
  double w = 1365;  ///< content width
  double h = 770;   ///< content height plus 2
  double centerX = 682.5, centerY = 384;
  double top = -1, bottom = 769, left = 0, right = 1365;
  static ScreenMetrics of(ContentSize content);
};

/// Settings read before the game starts.
struct DisplayConfig {
  static constexpr int kFrameRate = 60;     ///< frames per second
  static constexpr int kAudioRate = 32000;  ///< mixing rate in Hz
  static constexpr bool kAntiAlias = true;
  static constexpr double kHighResThreshold = eng::kHighResThreshold;  ///< device pixels per content unit
  static constexpr const char* kHighResSuffix = eng::kHighResSuffix;
  static constexpr int kBackgroundWidth = 1365;  ///< full-width backgrounds: the long side of 16:9
};

/// Content area for a screen of the given size in device pixels (either orientation).
/// Aspect >= 1.5 keeps the short side at 768, a squarer screen keeps the long side at 1024.
ContentSize contentArea(int screenW, int screenH);

/// Scales the content uniformly until it covers the whole window; the overflow is cropped.
inline FillCrop fillAndCrop(ContentSize content, int windowW, int windowH) {
  return eng::fillAndCrop(content.width, content.height, windowW, windowH);
}

}  // namespace plumora
