// Helpers for tests and benchmarks: a temporary documents directory, a headless engine in it,
// picture files read and written as plain pixels, and a raw SDL baseline to measure against.
// They keep SDL inside the engine: nothing outside engine/ includes its headers.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/engine.h"

namespace eng::testing {

/// A fresh directory under the system's temp dir, removed with everything in it on destruction.
class TempDir {
public:
  explicit TempDir(const std::string& prefix = "plumora");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// path()/name
  std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

/// A headless engine config: documents in docsDir, the given resources, fixed seed and clock.
EngineConfig headlessConfig(const std::string& docsDir, const std::string& resourceDir = {});

/// A headless engine with its own temporary documents directory and a driver.
struct TestEngine {
  explicit TestEngine(const std::string& resourceDir = {});
  explicit TestEngine(EngineConfig cfg);
  TempDir docs;
  std::unique_ptr<Engine> engine;
  Driver driver;
  Engine& operator*() { return *engine; }
  Engine* operator->() { return engine.get(); }
};

/// A picture's pixels, row by row, each 0xAARRGGBB.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  uint32_t at(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
};

/// Writes pixels as a PNG, creating its folder; false on failure.
bool writePng(const std::string& path, const Pixels& p);
/// Reads a PNG or JPEG file as the display loads pictures; nothing when missing or unreadable.
std::optional<Pixels> readPicture(const std::string& path);

/// A pixel position (top-left corner) for RawPictureFrame.
struct PixelPos {
  int x = 0, y = 0;
};

/// The benchmarks' baseline: one picture copied with plain SDL_RenderCopy calls into a display's
/// renderer, with no display tree in between, so that the tree can be measured against SDL itself
/// in the same run. The picture is loaded as the display loads pictures (converted to ARGB8888,
/// drawn blended). Must not outlive the display, which must keep its renderer meanwhile.
class RawPictureFrame {
public:
  RawPictureFrame(Display& d, const std::string& file);
  ~RawPictureFrame();
  RawPictureFrame(const RawPictureFrame&) = delete;
  RawPictureFrame& operator=(const RawPictureFrame&) = delete;
  bool loaded() const;
  /// Clears to opaque black, copies the picture at its pixel size to each position, flushes.
  void draw(const std::vector<PixelPos>& topLeft);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::testing
