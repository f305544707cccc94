// Line breaking and rendering of texts. The text comes from anywhere (a server's notice,
// a player's name), so the work is one pass over what is shown and nothing is put on the
// stack per character: SDL_ttf's own wrapping copies the text onto the stack and measures
// the rest of the text again for every line.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <string_view>
#include <vector>

#include "engine/text.h"

namespace eng::detail {

/// No line is drawn wider or a text taller than this many pixels; what lies beyond is cut.
inline constexpr int kMaxTextPixels = 16384;

/// How wide a character is and how much a pair moves together, in pixels.
struct GlyphWidths {
  std::function<int(uint32_t)> advance;
  std::function<int(uint32_t, uint32_t)> kerning = [](uint32_t, uint32_t) { return 0; };
};

/// The lines of `text`: broken at every '\n' and, when wrapPx > 0, before the word that
/// would pass wrapPx (inside a word wider than that, before the character). At most
/// `maxLines`; a line of an unwrapped text ends at kMaxTextPixels. The views point into `text`.
std::vector<std::string_view> breakLines(std::string_view text, const GlyphWidths& widths, int wrapPx, size_t maxLines);

/// Renders the text white on transparent, lines aligned within the widest, `nullptr` when
/// there is nothing to draw. The caller frees the surface.
SDL_Surface* renderTextLines(TTF_Font* font, std::string_view text, TextAlign align, int wrapPx);

}  // namespace eng::detail
