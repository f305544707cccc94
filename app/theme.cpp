/*
 * Builds one JSON tree from the screens' parts and reads typed values out of it by dotted path.
 * The readers all go through walk(): find() reports an absent path as nullptr, while at() turns it
 * into a ThemeKeyError. The typed readers then check the JSON type and either throw or use a
 * fallback. buildTheme() has to run first, since it fills the record through mergeThemeKeys().
 */
#include "app/theme.h"

#include <algorithm>
#include <functional>

#include "app/display_config.h"
#include "app/fonts.h"

namespace plumora {
namespace {

// Takes one key off the front of the path per round: "ui.piggy.img" looks up "ui", then "piggy",
// then "img". Only objects can be entered, so a path cannot reach into an array. An empty path
// gives the root itself.
const nlohmann::json* walk(const nlohmann::json& root, std::string_view path) {
  const nlohmann::json* node = &root;
  while (!path.empty()) {
    const auto dot = path.find('.');
    const std::string key(path.substr(0, dot));
    if (!node->is_object()) return nullptr;
    const auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return node;
}

// A value of another type counts as missing and gives the fallback, without an error.
double numberOr(const nlohmann::json& entry, const char* key, double fallback) {
  const auto it = entry.find(key);
  return it != entry.end() && it->is_number() ? it->get<double>() : fallback;
}

// The path serves only the error message. Elements after the third are ignored, so an alpha in the
// theme has no effect.
eng::Color toColor(const nlohmann::json& value, std::string_view path) {
  if (!value.is_array() || value.size() < 3) throw ThemeKeyError(std::string(path) + " (colour)");
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), 1};
}

}  // namespace

const nlohmann::json* Theme::find(std::string_view path) const { return walk(record, path); }

const nlohmann::json& Theme::at(std::string_view path) const {
  const nlohmann::json* value = find(path);
  if (!value) throw ThemeKeyError(std::string(path));
  return *value;
}

// Walks depth first through objects and arrays. Objects are visited in the key order of the JSON
// library, which sorts keys, not in the order the parts set them. The endings are case-sensitive,
// and a bare ".png" does not count.
std::vector<std::string> Theme::pictures(std::string_view path) const {
  std::vector<std::string> found;
  const auto isPicture = [](const std::string& s) {
    return s.size() > 4 && (s.compare(s.size() - 4, 4, ".png") == 0 || s.compare(s.size() - 4, 4, ".jpg") == 0);
  };
  const std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& v) {
    if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      if (isPicture(s) && std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
    } else if (v.is_structured()) {
      for (const auto& child : v) visit(child);
    }
  };
  if (const nlohmann::json* root = find(path)) visit(*root);
  return found;
}

double Theme::number(std::string_view path) const {
  const nlohmann::json& value = at(path);
  if (!value.is_number()) throw ThemeKeyError(std::string(path) + " (number)");
  return value.get<double>();
}

// The fallback also covers a value that is present but not a number, where the overload without a
// fallback throws.
double Theme::number(std::string_view path, double fallback) const {
  const nlohmann::json* value = find(path);
  return value && value->is_number() ? value->get<double>() : fallback;
}

std::string Theme::string(std::string_view path) const {
  const nlohmann::json& value = at(path);
  if (!value.is_string()) throw ThemeKeyError(std::string(path) + " (text)");
  return value.get<std::string>();
}

eng::Color Theme::color(std::string_view path) const { return toColor(at(path), path); }

ThemePicture Theme::picture(std::string_view path) const {
  const nlohmann::json& entry = at(path);
  ThemePicture p;
  // A bare string is the short form of an entry: it names the file and leaves size and position at
  // 0.
  if (entry.is_string()) {
    p.img = entry.get<std::string>();
    return p;
  }
  // `img` wins when both are strings; `bg` is used when `img` is absent or not a string.
  if (entry.contains("img") && entry["img"].is_string())
    p.img = entry["img"].get<std::string>();
  else if (entry.contains("bg") && entry["bg"].is_string())
    p.img = entry["bg"].get<std::string>();
  else
    throw ThemeKeyError(std::string(path) + ".img");
  p.width = numberOr(entry, "width", 0);
  p.height = numberOr(entry, "height", 0);
  p.x = numberOr(entry, "x", 0);
  p.y = numberOr(entry, "y", 0);
  return p;
}

eng::TextDef ThemeText::textDef(eng::TextAlign align) const {
  eng::TextDef def;
  def.font = font;
  def.fontSize = size;
  def.align = align;
  if (color) def.color = *color;
  return def;
}

ThemeText Theme::text(std::string_view path, std::string_view prefix) const {
  const nlohmann::json& entry = at(path);
  // The two plain keys do not follow the prefixed pattern: "label" gives "labelFont" and
  // "labelSize", but no prefix gives "font" and "fontSize".
  const std::string fontKey = prefix.empty() ? "font" : std::string(prefix) + "Font";
  const std::string sizeKey = prefix.empty() ? "fontSize" : std::string(prefix) + "Size";
  ThemeText t;
  // The font is the one required key; a missing size keeps the default of 14 and a missing
  // position becomes 0.
  if (!entry.contains(fontKey) || !entry[fontKey].is_string()) throw ThemeKeyError(std::string(path) + "." + fontKey);
  t.font = entry[fontKey].get<std::string>();
  t.size = numberOr(entry, sizeKey.c_str(), t.size);
  t.x = numberOr(entry, "x", 0);
  t.y = numberOr(entry, "y", 0);
  if (entry.contains("color")) t.color = toColor(entry["color"], std::string(path) + ".color");
  return t;
}

// Merging {"a": {"y": 2}} into {"a": {"x": 1}} keeps both x and y under "a". If either side is not
// an object, arrays included, the new value replaces the old one, so the later part wins.
void mergeThemeKeys(nlohmann::json& into, const nlohmann::json& part) {
  if (!into.is_object() || !part.is_object()) {
    into = part;
    return;
  }
  for (auto it = part.begin(); it != part.end(); ++it) {
    auto existing = into.find(it.key());
    if (existing != into.end() && existing->is_object() && it->is_object())
      mergeThemeKeys(*existing, *it);
    else
      into[it.key()] = *it;
  }
}

nlohmann::json themeColor(Rgb c) { return nlohmann::json::array({c.r, c.g, c.b}); }

Theme buildTheme(const ThemeContext& context) {
  Theme theme;
  nlohmann::json& r = theme.record;
  r["mainFont"] = {{"bold", context.fonts.main.bold}, {"regular", context.fonts.main.regular}};
  r["colors"] = nlohmann::json::object();
  r["ui"] = nlohmann::json::object();
  nlohmann::json& ui = r["ui"];
  // One call per screen; a screen's part goes here when its code lands.
  mergeThemeKeys(ui, topBarKeys(context));
  mergeThemeKeys(ui, playKeys(context));
  mergeThemeKeys(ui, lobbyKeys(context));
  mergeThemeKeys(ui, dialogKeys(context));
  // Indexing creates a missing key as null, which the merge then replaces with the whole part. The
  // dialog parts below go into the `dialogs` object that earlier parts may have filled already, so
  // their keys are added to it.
  mergeThemeKeys(ui["payTable"], payTableKeys(context));
  mergeThemeKeys(ui["dialogs"]["piggy"], piggyKeys(context));
  mergeThemeKeys(ui["dialogs"]["dailySpin"], dailySpinKeys(context));
  mergeThemeKeys(ui["dialogs"], offerKeys(context));
  mergeThemeKeys(r["store"], storeKeys(context));
  return theme;
}

}  // namespace plumora
