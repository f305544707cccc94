// The wide row blends against the one-pixel-at-a-time arithmetic they stand for: a picture's
// rows are mostly clear margin and solid body, with soft edges between, so the rows here mix
// runs of all three at every offset a wide step can start at.
#include "engine/internal/row_blend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace eng::detail {
namespace {

/// A row of runs: clear, solid, part-covered, each run 1 to 19 pixels long.
std::vector<Uint32> pictureRow(std::mt19937& rng, int n) {
  std::vector<Uint32> row;
  while (int(row.size()) < n) {
    const int kind = int(rng() % 3), run = 1 + int(rng() % 19);
    for (int i = 0; i < run && int(row.size()) < n; ++i) {
      const Uint32 colour = rng() & 0xFFFFFFu;
      const Uint32 alpha = kind == 0 ? 0 : kind == 1 ? 255 : 1 + rng() % 254;
      row.push_back(alpha << 24 | colour);
    }
  }
  return row;
}

std::vector<Uint32> screenRow(std::mt19937& rng, int n) {
  std::vector<Uint32> row(static_cast<size_t>(n));
  for (auto& p : row) p = rng();
  return row;
}

TEST(RowBlend, WideStepsGiveThePixelsOfTheOneAtATimeBlends) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 1 + int(rng() % 70), skew = int(rng() % 8);
    const std::vector<Uint32> from = pictureRow(rng, n + skew);
    const std::vector<Uint32> screen = screenRow(rng, n + skew);
    std::vector<Uint32> plain = screen, sse2 = screen, widest = screen;
    plainBlendRow(from.data() + skew, plain.data() + skew, n, RowPath::plain);
    plainBlendRow(from.data() + skew, sse2.data() + skew, n, RowPath::sse2);
    plainBlendRow(from.data() + skew, widest.data() + skew, n, RowPath::widest);
    ASSERT_EQ(sse2, plain) << "trial " << trial;
    ASSERT_EQ(widest, plain) << "trial " << trial;

    // Modulated: the wide steps skip clear texels, which must leave the screen exactly so.
    TurnLook look;
    look.alphaMod = Uint8(rng());
    look.r = Uint8(rng());
    look.g = Uint8(rng());
    look.b = Uint8(rng());
    std::vector<Uint32> each = screen;
    for (int i = 0; i < n; ++i) compose(each[size_t(skew + i)], from[size_t(skew + i)], look);
    for (const RowPath path : {RowPath::plain, RowPath::sse2, RowPath::widest}) {
      std::vector<Uint32> wide = screen;
      modulatedBlendRow(from.data() + skew, wide.data() + skew, n, look, path);
      ASSERT_EQ(wide, each) << "trial " << trial << ", path " << int(path);
    }

    // A translucent fill (a dim layer): one colour composed on every pixel.
    const Uint32 colour = (1 + rng() % 254) << 24 | (rng() & 0xFFFFFFu);
    const unsigned a = colour >> 24;
    const unsigned add[4] = {div255((colour & 0xFF) * a), div255(((colour >> 8) & 0xFF) * a),
                             div255(((colour >> 16) & 0xFF) * a), a};
    std::vector<Uint32> filled = screen;
    for (int i = 0; i < n; ++i) compose(filled[size_t(skew + i)], colour, TurnLook{});
    for (const RowPath path : {RowPath::plain, RowPath::sse2, RowPath::widest}) {
      std::vector<Uint32> wide = screen;
      blendRow(wide.data() + skew, n, add, 255 - a, path);
      ASSERT_EQ(wide, filled) << "trial " << trial << ", path " << int(path);
    }
  }
}

}  // namespace
}  // namespace eng::detail
