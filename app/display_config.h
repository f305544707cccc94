// Display configuration: the logical content area the game lays itself out in,
// how that area is fitted to the window (fill and crop), and when the "@2x"
// pictures are used. The engine applies these numbers; they are computed here.
#pragma once

#include <string>

namespace plumora {

/// Size of the logical content area in content units, landscape (width is the long side).
struct ContentSize {
  int width = 1365;
  int height = 768;
};

/// Uniform scale and placement of the content area inside a window, in window pixels.
/// Offsets are negative on the axis where the scaled content overflows and is cropped.
struct FillCrop {
  double scale = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
};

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
  static constexpr double kHighResThreshold = 1.5;  ///< device pixels per content unit
  static constexpr const char* kHighResSuffix = "@2x";
  static constexpr int kBackgroundWidth = 1365;  ///< full-width backgrounds: the long side of 16:9
};

/// Content area for a screen of the given size in device pixels (either orientation).
/// Aspect >= 1.5 keeps the short side at 768, a squarer screen keeps the long side at 1024.
ContentSize contentArea(int screenW, int screenH);

/// Scales the content uniformly until it covers the whole window; the overflow is cropped.
FillCrop fillAndCrop(ContentSize content, int windowW, int windowH);

/// True when pictures with the "@2x" suffix are to be used at this many device pixels per unit.
bool usesHighRes(double pixelsPerUnit);

/// "images/splash.png" -> "images/splash@2x.png" (suffix before the extension, if any).
std::string highResName(const std::string& path);

}  // namespace plumora
