// Small builders the lobby's parts share: pictures and texts from theme entries and
// tap handlers that swallow the tap.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/theme.h"
#include "engine/display.h"

namespace plumora::lobby {

/// A picture from a theme entry at its position, at its forced size when it has one.
inline std::shared_ptr<eng::Image> picture(eng::Display& display, const eng::GroupRef& parent, const ThemePicture& p,
                                           const std::string& name) {
  auto img = p.width > 0 && p.height > 0 ? display.newImageRect(parent, p.img, p.width, p.height)
                                         : display.newImage(parent, p.img);
  img->name = name;
  img->x = p.x;
  img->y = p.y;
  return img;
}

/// A text from a theme entry at its position.
inline std::shared_ptr<eng::Text> text(eng::Display& display, const eng::GroupRef& parent, const ThemeText& t,
                                       const std::string& value, const std::string& name) {
  eng::TextDef def = t.textDef(eng::TextAlign::left);
  def.text = value;
  auto txt = display.newText(parent, def);
  txt->name = name;
  txt->x = t.x;
  txt->y = t.y;
  return txt;
}

/// Runs `action` on a tap of `obj` and swallows the tap.
inline void onTap(const eng::ObjRef& obj, std::function<void()> action) {
  obj->addTapListener([action = std::move(action)](eng::TapEvent&) {
    action();
    return true;
  });
}

}  // namespace plumora::lobby
