/*
 * Turns theme entries into display objects and gives them motion and taps. A theme path is
 * resolved to a picture or text description, which is then created in the parent group at its own
 * position. The entrance helpers work on an object that already exists: they put it in its
 * starting state at once and hand the way back to a registered tween.
 */
#include "dialogs/templates_parts.h"

#include "app/button_feedback.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/theme.h"
#include "dialogs/templates.h"
#include "engine/engine.h"
#include "model/player_model.h"
#include "platform/analytics.h"
#include "slots/jackpots.h"

namespace plumora::dialogParts {

// Both sizes must be above 0 for the picture to be sized; if either is missing, the image is
// created without a given size.
std::shared_ptr<eng::Image> picture(const DialogServices& services, const eng::GroupRef& parent,
                                    const ThemePicture& pic, eng::BaseDir base) {
  auto& display = services.engine.display();
  auto img = pic.width > 0 && pic.height > 0 ? display.newImageRect(parent, pic.img, pic.width, pic.height, base)
                                             : display.newImage(parent, pic.img, base);
  img->x = pic.x;
  img->y = pic.y;
  return img;
}

std::shared_ptr<eng::Image> picture(const DialogServices& services, const eng::GroupRef& parent,
                                    std::string_view themePath) {
  return picture(services, parent, services.theme.picture(themePath));
}

std::shared_ptr<eng::Text> text(const DialogServices& services, const eng::GroupRef& parent, std::string_view themePath,
                                const std::string& content) {
  const ThemeText style = services.theme.text(themePath);
  eng::TextDef def = style.textDef();
  def.text = content;
  def.x = style.x;
  def.y = style.y;
  return services.engine.display().newText(parent, def);
}

// The object must already stand at its final place. One at y -280 with fromY -600 jumps to -600
// and slides back to -280. A second call during the slide would take the halfway y as the target.
void slideFrom(const DialogServices& services, const eng::ObjRef& obj, double fromY, double time, double delay,
               eng::Easing ease) {
  eng::TweenDef def;
  def.y = obj->y;
  def.time = time;
  def.delay = delay;
  def.ease = ease;
  obj->y = fromY;
  services.registries.transition(obj, std::move(def));
}

// Ends at toScale whatever scale the object had before. With alpha at 0 from the start, it stays
// invisible during the delay.
void popIn(const DialogServices& services, const eng::ObjRef& obj, double fromScale, double toScale, double time,
           double delay, eng::Easing ease) {
  obj->xScale = obj->yScale = fromScale;
  obj->alpha = 0;
  eng::TweenDef def;
  def.xScale = def.yScale = toScale;
  def.alpha = 1;
  def.time = time;
  def.delay = delay;
  def.ease = ease;
  services.registries.transition(obj, std::move(def));
}

// The effect plays before onTap runs, so it is heard even when the action decides to do nothing.
// onTap must not be empty, since it is called unchecked.
void button(const DialogServices& services, const eng::ObjRef& obj, std::function<void()> onTap) {
  services.buttonFeedback.attach(obj);
  obj->addTapListener([&services, onTap = std::move(onTap)](eng::TapEvent&) {
    services.sound.playEffect("sfx/slot-press");
    onTap();
    return true;
  });
}

}  // namespace plumora::dialogParts
