/*
 * Computes the uniform scale and centring offsets of a content area in a window, and builds the
 * file name of the denser picture.
 */
#include "engine/screen_fit.h"

#include <algorithm>

namespace eng {

FillCrop fillAndCrop(int contentW, int contentH, int windowW, int windowH) {
  if (contentW <= 0 || contentH <= 0 || windowW <= 0 || windowH <= 0) return {};
  // The larger ratio covers both axes: 320x480 in 640x1136 gives max(2, 2.367), so the width
  // overflows and offsetX is about -58.7 while offsetY is 0.
  const double scale = std::max(double(windowW) / contentW, double(windowH) / contentH);
  return {scale, (windowW - contentW * scale) / 2.0, (windowH - contentH * scale) / 2.0};
}

FillCrop letterbox(int contentW, int contentH, int windowW, int windowH) {
  if (contentW <= 0 || contentH <= 0 || windowW <= 0 || windowH <= 0) return {};
  const double scale = std::min(double(windowW) / contentW, double(windowH) / contentH);
  return {scale, (windowW - contentW * scale) / 2.0, (windowH - contentH * scale) / 2.0};
}

bool usesHighRes(double pixelsPerUnit) { return pixelsPerUnit >= kHighResThreshold; }

std::string highResName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder, so "a.b/pic" becomes "a.b/pic@2x".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + kHighResSuffix;
  return path.substr(0, dot) + kHighResSuffix + path.substr(dot);
}

}  // namespace eng
