// Display tree against raw SDL calls: the same frame of N 180×180 pictures drawn through the
// engine's display tree and with plain SDL_RenderCopy, both in the software renderer at
// 1365×768, in the same run. Also the per-frame cost of updating 1000 tweens and 1000 timers.
// Goals: tree ≤ 1.15 × raw; update ≤ 0.2 ms per frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

using eng::testing::PixelPos;

/// A 180×180 symbol-like picture: an opaque disc on a transparent square (drawn blended).
void writeTile(const std::string& path) {
  eng::testing::Pixels p;
  p.width = p.height = 180;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 180; ++x) {
      const int dx = x - 90, dy = y - 90;
      const bool in = dx * dx + dy * dy < 85 * 85;
      p.argb.push_back(in ? (0xFF000080u | uint32_t(x * 255 / 180) << 16 | uint32_t(y * 255 / 180) << 8) : 0u);
    }
  eng::testing::writePng(path, p);
}

std::vector<PixelPos> positions(int n) {
  std::vector<PixelPos> p;
  uint32_t seed = 12345;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const int x = int(seed % (1365 - 180));
    seed = seed * 1664525u + 1013904223u;
    const int y = int(seed % (768 - 180));
    p.push_back({x, y});
  }
  return p;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void drawBench(const std::string& resDir, int n) {
  eng::testing::TestEngine t(resDir);
  eng::Display& d = t->display();
  const auto pos = positions(n);

  // The tree: every picture an image object with the default centre anchor.
  auto layer = d.newGroup();
  for (const PixelPos& p : pos) {
    auto img = d.newImage(layer, "images/tile.png");
    img->x = p.x + 90;
    img->y = p.y + 90;
  }

  // Raw: the same texture, converted to the renderer's format as the engine does, and one
  // SDL_RenderCopy per picture (the engine's baseline, so no SDL header is needed here).
  eng::testing::RawPictureFrame raw(d, resDir + "/images/tile.png");
  if (!raw.loaded()) {
    std::printf("cannot load the tile for the raw SDL baseline\n");
    return;
  }
  auto rawFrame = [&] { raw.draw(pos); };

  std::vector<double> treeMs, rawMs;
  const int rounds = n >= 2000 ? 8 : 20;
  d.render();
  rawFrame();
  for (int i = 0; i < rounds; ++i) {  // interleaved, so both see the same machine state
    auto t0 = Clock::now();
    d.render();
    treeMs.push_back(msSince(t0));
    t0 = Clock::now();
    rawFrame();
    rawMs.push_back(msSince(t0));
  }
  const double tm = median(treeMs), rm = median(rawMs);
  std::printf(
      "%5d pictures 180x180 at 1365x768: display tree %7.2f ms/frame, raw SDL %7.2f ms/frame, "
      "ratio %.3f (goal <= 1.15)\n",
      n, tm, rm, tm / rm);
}

/// One frame shaped like the play scene: opaque background, reel window, 5 × 5 moving tiles
/// in a clipping container, a few bars and texts.
void playFrameBench(const std::string& resDir) {
  eng::testing::TestEngine t(resDir);
  eng::Display& d = t->display();
  auto bg = d.newImageRect(nullptr, "images/bg.png", 1365, 770);
  bg->x = 682.5;
  bg->y = 384;
  auto window = d.newImageRect(nullptr, "images/tile.png", 900, 540);
  window->x = 682.5;
  window->y = 400;
  auto reels = d.newContainer(nullptr, 900, 540);
  reels->x = 682.5;
  reels->y = 400;
  std::vector<std::shared_ptr<eng::Image>> tiles;
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 5; ++k) {
      auto tile = d.newImage(reels, "images/tile.png");
      tile->x = -360 + r * 180;
      tile->y = -360 + k * 180;
      tiles.push_back(tile);
    }
  for (int i = 0; i < 4; ++i) {
    auto bar = d.newRoundedRect(nullptr, 200 + i * 320, 40, 280, 56, 12);
    bar->setFillColor(0.1f, 0.1f, 0.2f, 0.8f);
    eng::TextDef td;
    td.text = "1,234,567";
    td.fontSize = 30;
    td.x = 200 + i * 320;
    td.y = 40;
    d.newText(nullptr, td);
  }
  std::vector<double> ms;
  for (int f = 0; f < 120; ++f) {
    for (auto& tile : tiles) tile->y = std::fmod(tile->y + 360 + 24, 900) - 360;
    auto t0 = Clock::now();
    d.render();
    ms.push_back(msSince(t0));
  }
  std::printf(
      "play-scene-like frame (opaque background, reel window, 25 moving tiles, 4 bars and texts): "
      "%.2f ms/frame (median; 16.7 ms at 60 fps)\n",
      median(ms));
}

void updateBench() {
  eng::testing::TestEngine t;
  eng::Display& d = t->display();
  std::vector<eng::ObjRef> objs;
  for (int i = 0; i < 1000; ++i) {
    auto o = d.newRect(nullptr, i % 1365, i % 768, 10, 10);
    eng::TweenDef def;
    def.time = 1e9;  // runs for the whole measurement
    def.x = 2000;
    def.y = -500;
    def.alpha = 0.2;
    def.ease = eng::easing::inOutQuad;
    t->tweens().to(o, def);
    objs.push_back(o);
  }
  long fired = 0;
  for (int i = 0; i < 1000; ++i)
    t->timers().performWithDelay(
        1 + i % 50, [&fired](eng::TimerEvent&) { ++fired; }, 0);

  const int frames = 600;
  t.driver.frames(10);
  std::vector<double> each;
  auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) {
    auto f0 = Clock::now();
    t->stepFrame();  // headless: no drawing, so this is the update cost
    each.push_back(msSince(f0));
  }
  const double total = msSince(t0);
  std::printf(
      "1000 tweens + 1000 timers: %.4f ms per frame (median %.4f, %ld timer firings in %d frames; goal <= 0.2)\n",
      total / frames, median(each), fired, frames);
}

}  // namespace

int main() {
  eng::testing::TempDir res("plumora-bench");
  std::filesystem::create_directories(res.file("images"));
  writeTile(res.file("images/tile.png"));
  // An opaque background: copied without blending.
  eng::testing::Pixels bg;
  bg.width = 1365;
  bg.height = 768;
  bg.argb.assign(size_t(bg.width) * bg.height, 0xFF3C145Au);
  eng::testing::writePng(res.file("images/bg.png"), bg);
  drawBench(res.path(), 500);
  drawBench(res.path(), 2000);
  playFrameBench(res.path());
  updateBench();
  return 0;
}
