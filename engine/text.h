// Texts drawn with SDL_ttf; rendered once into a texture and redrawn from it until
// their string, font, size or wrap width changes (colour is a tint, not a re-render).
#pragma once
#include <memory>
#include <string>

#include "engine/display_object.h"

namespace eng {

namespace detail {
struct TextCache;
}

/// Horizontal alignment of the lines of a text.
enum class TextAlign { left, center, right };

/// What a text shows. A font name is looked up as <resources>/fonts/<font>.ttf|.otf|.woff|.woff2;
/// an empty, unknown or missing font draws in the default font.
struct TextDef {
  std::string text;
  std::string font;
  double fontSize = 14;  ///< content units
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::left;
  double width = 0;  ///< wrap width in content units; 0 = one line per '\n'
  double x = 0, y = 0;
};

/// A text object. Its size is the measured size of its lines.
class Text : public DisplayObject {
public:
  Text(std::shared_ptr<detail::Assets> assets, const TextDef& def);
  ~Text() override;
  ObjectType type() const override { return ObjectType::text; }

  const std::string& text() const { return text_; }
  void setText(const std::string& s);
  const std::string& font() const { return font_; }
  void setFont(const std::string& font);
  double fontSize() const { return size_; }
  void setFontSize(double size);
  TextAlign align() const { return align_; }
  void setAlign(TextAlign a);
  double wrapWidth() const { return wrap_; }
  void setWrapWidth(double w);
  /// True when the asked font was found (false: the default font is used).
  bool usesAskedFont() const;

  double width() const override;
  double height() const override;
  /// Scales the text to that width (its font size stays).
  void setWidth(double w) override;
  void setHeight(double h) override;
  Bounds localBounds() const override { return anchoredRect(width(), height()); }
  bool hitLocal(double lx, double ly) const override { return localBounds().contains(lx, ly); }
  void drawState(uint64_t& h) const override;

protected:
  void drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const override;

private:
  void measure() const;
  std::string text_, font_;
  double size_;
  TextAlign align_;
  double wrap_;
  std::unique_ptr<detail::TextCache> cache_;
  mutable bool dirty_ = true;
};

}  // namespace eng
