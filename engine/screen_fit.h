// How a content area fills a window and when the double-size ("@2x") pictures are used.
// One rule for the engine (which applies it) and the game (which lays itself out by it).
#pragma once
#include <string>

namespace eng {

/// Uniform scale and placement of the content area inside a window, in window pixels.
/// Offsets are negative on the axis where the scaled content overflows and is cropped.
struct FillCrop {
  double scale = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
};

/// Scales the content uniformly until it covers the whole window; the overflow is cropped
/// equally on both sides. Without a usable size on either side: scale 1, no offset.
FillCrop fillAndCrop(int contentW, int contentH, int windowW, int windowH);

/// Scales the content uniformly until it touches the window's sides on one axis; the other is
/// bordered equally on both sides (positive offsets). For a desktop window the player resizes
/// to any shape after the content area was chosen, so that no control is cropped away.
FillCrop letterbox(int contentW, int contentH, int windowW, int windowH);

/// How a display fits its content area into its window.
enum class Fit { fillAndCrop, letterbox };

/// Device pixels per content unit from which "@2x" pictures are used.
inline constexpr double kHighResThreshold = 1.5;
inline constexpr const char* kHighResSuffix = "@2x";

/// True when pictures with the "@2x" suffix are to be used at this many device pixels per unit.
bool usesHighRes(double pixelsPerUnit);

/// "images/splash.png" -> "images/splash@2x.png" (suffix before the extension, if any).
std::string highResName(const std::string& path);

}  // namespace eng
