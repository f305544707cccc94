#include "dialogs/templates_parts.h"

#include "app/game.h"
#include "app/theme.h"
#include "engine/engine.h"

namespace plumora::dialogParts {

std::shared_ptr<eng::Image> picture(Game& game, const eng::GroupRef& parent, const ThemePicture& pic,
                                    eng::BaseDir base) {
  auto& display = game.engine.display();
  auto img = pic.width > 0 && pic.height > 0 ? display.newImageRect(parent, pic.img, pic.width, pic.height, base)
                                             : display.newImage(parent, pic.img, base);
  img->x = pic.x;
  img->y = pic.y;
  return img;
}

std::shared_ptr<eng::Image> picture(Game& game, const eng::GroupRef& parent, std::string_view themePath) {
  return picture(game, parent, game.theme.picture(themePath));
}

std::shared_ptr<eng::Text> text(Game& game, const eng::GroupRef& parent, std::string_view themePath,
                                const std::string& content) {
  const ThemeText style = game.theme.text(themePath);
  eng::TextDef def = style.textDef();
  def.text = content;
  def.x = style.x;
  def.y = style.y;
  return game.engine.display().newText(parent, def);
}

void slideFrom(Game& game, const eng::ObjRef& obj, double fromY, double time, double delay, eng::Easing ease) {
  eng::TweenDef def;
  def.y = obj->y;
  def.time = time;
  def.delay = delay;
  def.ease = ease;
  obj->y = fromY;
  game.registries.transition(obj, std::move(def));
}

void popIn(Game& game, const eng::ObjRef& obj, double fromScale, double toScale, double time, double delay,
           eng::Easing ease) {
  obj->xScale = obj->yScale = fromScale;
  obj->alpha = 0;
  eng::TweenDef def;
  def.xScale = def.yScale = toScale;
  def.alpha = 1;
  def.time = time;
  def.delay = delay;
  def.ease = ease;
  game.registries.transition(obj, std::move(def));
}

void button(Game& game, const eng::ObjRef& obj, std::function<void()> onTap) {
  game.buttonFeedback.attach(obj);
  obj->addTapListener([&game, onTap = std::move(onTap)](eng::TapEvent&) {
    game.sound.playEffect("sfx/slot-press");
    onTap();
    return true;
  });
}

}  // namespace plumora::dialogParts
