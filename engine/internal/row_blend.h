// Rows of ARGB8888 pixels blended as SDL's software blitters blend them, with the same
// arithmetic to the last bit, in wide steps: fills, pictures with and without modulation.
// Every picture drawn onto the software screen's own pixels ends in one of these.
#pragma once

#include <cstdint>

namespace eng::detail {

using Uint8 = std::uint8_t;
using Uint32 = std::uint32_t;

/// How the samples are composed, as the texture's SDL state says.
struct TurnLook {
  Uint8 alphaMod = 255, r = 255, g = 255, b = 255;
  bool blend = true;  ///< false: copied over (SDL_BLENDMODE_NONE)
  /// Neither faded nor tinted.
  bool plain() const { return alphaMod == 255 && r == 255 && g == 255 && b == 255; }
};

/// x / 255 for x < 65536, exactly.
inline unsigned div255(unsigned x) { return (x * 0x8081u) >> 23; }

/// One source pixel composed onto a screen pixel as SDL's generated blitter composes a
/// texture with its colour and alpha mods.
void compose(Uint32& dst, Uint32 s, const TurnLook& look);

/// Which steps a row blend takes: the widest the processor has (AVX2, else SSE2), SSE2, or
/// one pixel at a time. All give the same pixels; the narrower ones are there to show that.
enum class RowPath { widest, sse2, plain };

/// A blended fill over one row of ARGB8888 pixels, with SDL's arithmetic: each channel
/// becomes c·a/255 + channel·(255 − a)/255 (add[c] = c·a/255 for blue, green, red and alpha,
/// inva = 255 − a), in whole numbers, alpha included; compose() of one colour, in wide steps.
void blendRow(Uint32* p, int n, const unsigned add[4], unsigned inva, RowPath path = RowPath::widest);

/// A row of ARGB8888 pixels blended over another as SDL blends a texture with a colour or
/// alpha modulation (its generated blitter): compose() on each pixel, in wide steps.
void modulatedBlendRow(const Uint32* from, Uint32* to, int n, const TurnLook& look, RowPath path = RowPath::widest);

/// A row of ARGB8888 pixels blended over another as SDL blends a picture with neither
/// modulation (its MMX blitter): clear pixels leave what is there, solid ones replace it, the
/// rest add source·a/256 and destination·(255 − a)/256 per channel, the source's alpha
/// counted as 255.
void plainBlendRow(const Uint32* from, Uint32* to, int n, RowPath path = RowPath::widest);

/// One row of a picture blended as SDL blends it, with its modulation or without.
void blendPictureRow(const Uint32* from, Uint32* to, int n, const TurnLook& look);

}  // namespace eng::detail
