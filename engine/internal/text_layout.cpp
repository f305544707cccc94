/*
 * Breaks UTF-8 text into lines by measured width and draws them, in white, into one surface. The
 * drawing function wraps the font's metrics in two callbacks, works out how many lines fit the
 * height limit, and hands both to the line breaker. That walks the text one decoded character at a
 * time and returns views into it, so the text must outlive them. Each line is then rendered alone
 * and copied into place.
 */
#include "engine/internal/text_layout.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace eng::detail {
namespace {

// One UTF-8 character at `at`: its code point and length. A byte that starts no valid
// sequence stands for itself as U+FFFD, one byte long.
uint32_t decode(std::string_view s, size_t at, size_t& length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(at);
  length = 1;
  if (c < 0x80) return c;
  size_t n = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  // Checked before any following byte is read, so a sequence cut off by the end of the text is not
  // read past it.
  if (n == 0 || at + n > s.size()) return 0xFFFD;
  // Keeps the lead byte's payload bits: five for n = 2, four for 3, three for 4. The bytes C3 A9
  // give 3, then 3 << 6 | 0x29 = 0xE9.
  uint32_t cp = c & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  // Set only once the whole sequence has been read; on the early returns it is still 1, so the
  // caller tries again at the next byte.
  length = n;
  return cp;
}

}  // namespace

std::vector<std::string_view> breakLines(std::string_view text, const GlyphWidths& widths, int wrapPx,
                                         size_t maxLines) {
  std::vector<std::string_view> lines;
  const int limit = wrapPx > 0 ? std::min(wrapPx, kMaxTextPixels) : kMaxTextPixels;
  size_t paragraphStart = 0;
  // The <= lets an empty text, or one that ends in a newline, yield a last empty line.
  while (lines.size() < maxLines && paragraphStart <= text.size()) {
    size_t paragraphEnd = text.find('\n', paragraphStart);
    if (paragraphEnd == std::string_view::npos) paragraphEnd = text.size();
    const std::string_view p = text.substr(paragraphStart, paragraphEnd - paragraphStart);
    paragraphStart = paragraphEnd + 1;

    size_t lineStart = 0;
    long width = 0;
    // The last place a line may end (after a word) and where the next then starts.
    size_t breakAt = std::string_view::npos, resumeAt = 0;
    long widthAtResume = 0;
    uint32_t previous = 0;
    bool cut = false;
    for (size_t i = 0; i < p.size() && lines.size() < maxLines;) {
      size_t length = 0;
      const uint32_t cp = decode(p, i, length);
      const long advance = widths.advance(cp) + (previous ? widths.kerning(previous, cp) : 0);
      if (cp == ' ') {
        // Spaces hang at the end of a line; a line may end before them.
        if (i > lineStart && p[i - 1] != ' ') breakAt = i;
        width += advance;
        i += length;
        resumeAt = i;
        widthAtResume = width;
        previous = cp;
        continue;
      }
      // The test on i puts at least one character on each line; without it a glyph wider than the
      // limit would be retried forever.
      if (width + advance > limit && i > lineStart) {
        if (wrapPx <= 0) {
          // An unwrapped line is cut where no picture could hold it.
          lines.push_back(p.substr(lineStart, i - lineStart));
          cut = true;
          break;
        }
        if (breakAt != std::string_view::npos && breakAt > lineStart) {
          lines.push_back(p.substr(lineStart, breakAt - lineStart));
          lineStart = resumeAt;
          // What stays is the width of the word part carried over. With 10 pixels a character and
          // a limit of 50, "ab cde" overflows at e: "ab" is pushed, and 50 - 30 leaves 20 for
          // "cd".
          width -= widthAtResume;
        } else {
          lines.push_back(p.substr(lineStart, i - lineStart));
          lineStart = i;
          width = 0;
        }
        breakAt = std::string_view::npos;
        previous = 0;
        continue;  // the same character again, on the new line
      }
      width += advance;
      i += length;
      previous = cp;
    }
    // After a cut the rest of the paragraph is dropped, but the next paragraph still starts its
    // own line.
    if (!cut && lines.size() < maxLines) lines.push_back(p.substr(std::min(lineStart, p.size())));
    if (paragraphEnd == text.size()) break;
  }
  return lines;
}

SDL_Surface* renderTextLines(TTF_Font* font, std::string_view text, TextAlign align, int wrapPx) {
  const SDL_Color white{255, 255, 255, 255};
  std::unordered_map<uint32_t, int> advances;
  GlyphWidths widths;
  widths.advance = [&](uint32_t cp) {
    auto it = advances.find(cp);
    if (it != advances.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // A glyph without metrics counts as zero wide, and that answer is cached too.
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    return advances[cp] = advance;
  };
  widths.kerning = [&](uint32_t a, uint32_t b) { return TTF_GetFontKerningSizeGlyphs32(font, a, b); };

  const int height = TTF_FontHeight(font);
  const int skip = std::max(1, TTF_FontLineSkip(font));
  // The last line needs the full height and those before it only skip. With a limit of 100, height
  // 20 and skip 25 this gives 80 / 25 + 1 = 4 lines, 95 pixels in all.
  const size_t maxLines = static_cast<size_t>(std::max(1, (kMaxTextPixels - height) / skip + 1));
  const auto lines = breakLines(text, widths, wrapPx, maxLines);

  std::vector<SDL_Surface*> rendered;
  int width = 0;
  for (const std::string_view line : lines) {
    SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, std::string(line).c_str(), white);
    if (s) width = std::max(width, s->w);
    // Null entries are kept, so that an index is still the line's row.
    rendered.push_back(s);
  }
  // The caller takes over the surface, which is null for an empty text.
  if (rendered.size() == 1) return rendered[0];  // one line: as SDL_ttf draws it
  SDL_Surface* out = nullptr;
  if (rendered.size() > 1) {
    // Blank lines still take their height.
    width = std::clamp(width, 1, kMaxTextPixels);
    const int total = static_cast<int>(rendered.size() - 1) * skip + height;
    out = SDL_CreateRGBSurfaceWithFormat(0, width, total, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  if (out) {
    SDL_FillRect(out, nullptr, 0);
    for (size_t i = 0; i < rendered.size(); ++i) {
      SDL_Surface* s = rendered[i];
      if (!s) continue;
      // In a width of 200, a line of 120 leaves 80: centred it starts at 40, right-aligned at 80.
      const int slack = width - s->w;
      SDL_Rect at{align == TextAlign::center  ? slack / 2
                  : align == TextAlign::right ? slack
                                              : 0,
                  static_cast<int>(i) * skip, s->w, s->h};
      // Copied, not blended: blending onto the clear surface would darken the white of the soft
      // edges by their alpha.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, out, &at);
    }
  }
  // Runs even if out could not be created, so the line surfaces are freed on that path as well.
  for (SDL_Surface* s : rendered)
    if (s) SDL_FreeSurface(s);
  return out;
}

}  // namespace eng::detail
