/*
 * Turns a settings object into typed values and back while holding on to entries it cannot use.
 * Reading removes each known key from a copy of the object; values of the wrong kind and the keys
 * left over are handed to `kept`, which toJson() lets add to its output. Volumes out of range are
 * clamped, whereas whole numbers out of range leave the default in place.
 */
#include "model/player_settings.h"

#include <algorithm>
#include <cmath>

namespace plumora {
namespace {

// Each reader takes the field out of `rest`; a value of the wrong kind is kept as found.
struct Reader {
  const nlohmann::json& j;
  nlohmann::json& rest;
  record::Kept& kept;

  // The returned pointer refers to j, not to rest, so erasing the key from rest does not
  // invalidate it.
  const nlohmann::json* take(const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    rest.erase(key);
    return &*it;
  }
  void flag(const char* key, bool& out) {
    const auto* v = take(key);
    if (!v) return;
    if (v->is_boolean())
      out = v->get<bool>();
    else
      kept.addUnread(key, *v, out);
  }
  void volume(const char* key, double& out) {
    const auto* v = take(key);
    if (!v) return;
    // A volume of 1.7 becomes 1.0 and -0.2 becomes 0.0.
    if (const auto d = record::number(*v))
      out = std::clamp(*d, 0.0, 1.0);
    else
      kept.addUnread(key, *v, out);
  }
  // A whole number within [lo, hi]; anything else keeps the default.
  bool whole(const nlohmann::json& v, int lo, int hi, int& out) {
    const auto i = record::integer(v);
    if (!i || *i < lo || *i > hi) return false;
    out = static_cast<int>(*i);
    return true;
  }
  void minutes(const char* key, int& out, int hi) {
    const auto* v = take(key);
    // Only a value that is not a whole number is handed to `kept`. A whole number out of range,
    // such as 1500 with a limit of 1440, just leaves `out` unchanged.
    if (v && !record::integer(*v)) kept.addUnread(key, *v, out);
    if (v) whole(*v, 0, hi, out);
  }
};

constexpr int kMaxOfferSpacing = 24 * 60;
constexpr int kMaxWindowExtent = 1 << 15;

}  // namespace

PlayerSettings PlayerSettings::fromJson(const nlohmann::json& j) {
  PlayerSettings s;
  if (!j.is_object()) return s;
  nlohmann::json rest = j;
  Reader r{j, rest, s.kept};
  r.flag("soundEffects", s.soundEffects);
  r.volume("effectsVolume", s.effectsVolume);
  r.flag("music", s.music);
  r.volume("musicVolume", s.musicVolume);
  r.flag("turboSpins", s.turboSpins);
  r.flag("reducedMotion", s.reducedMotion);
  r.flag("leftHanded", s.leftHanded);
  r.flag("notifications", s.notifications);
  // Read into a copy first: a number within the range but not among kReminderChoices must not
  // replace the default.
  int reminder = s.reminderMinutes;
  r.minutes("reminderMinutes", reminder, 24 * 60);
  if (std::ranges::find(kReminderChoices, reminder) != std::end(kReminderChoices)) s.reminderMinutes = reminder;
  r.minutes("offerSpacingMinutes", s.offerSpacingMinutes, kMaxOfferSpacing);
  if (const auto* w = r.take("window"); w && w->is_object()) {
    Window win;
    // The geometry counts only as a set: one missing or unusable number discards the whole window.
    // Positions may be negative, sizes must be at least 1.
    bool whole = true;
    for (auto [key, out, lo] : {std::tuple{"x", &win.x, -kMaxWindowExtent}, std::tuple{"y", &win.y, -kMaxWindowExtent},
                                std::tuple{"w", &win.w, 1}, std::tuple{"h", &win.h, 1}}) {
      const auto it = w->find(key);
      whole = whole && it != w->end() && r.whole(*it, lo, kMaxWindowExtent, *out);
    }
    // Optional: without it the window still counts as known and keeps its default mode.
    if (const auto fs = w->find("fullScreen"); fs != w->end() && fs->is_boolean()) win.fullScreen = fs->get<bool>();
    if (whole) {
      win.known = true;
      s.window = win;
    }
  } else if (w) {
    s.kept.addUnread("window", *w, nullptr);
  }
  // Has to follow every read, since only then does rest hold nothing but keys that no reader took.
  s.kept.addUnknown(rest);
  return s;
}

nlohmann::json PlayerSettings::toJson() const {
  nlohmann::json j = {{"soundEffects", soundEffects},
                      {"effectsVolume", effectsVolume},
                      {"music", music},
                      {"musicVolume", musicVolume},
                      {"turboSpins", turboSpins},
                      {"reducedMotion", reducedMotion},
                      {"leftHanded", leftHanded},
                      {"notifications", notifications},
                      {"reminderMinutes", reminderMinutes},
                      {"offerSpacingMinutes", offerSpacingMinutes}};
  // An unknown window is left out, so its default numbers are not read back later as a real
  // position.
  if (window.known)
    j["window"] = {
        {"x", window.x}, {"y", window.y}, {"w", window.w}, {"h", window.h}, {"fullScreen", window.fullScreen}};
  return kept.write(std::move(j));
}

// Compares the settings themselves; `kept` plays no part, so two objects differing only there
// count as the same.
bool PlayerSettings::same(const PlayerSettings& o) const {
  return soundEffects == o.soundEffects && effectsVolume == o.effectsVolume && music == o.music &&
         musicVolume == o.musicVolume && turboSpins == o.turboSpins && reducedMotion == o.reducedMotion &&
         leftHanded == o.leftHanded && notifications == o.notifications && reminderMinutes == o.reminderMinutes &&
         offerSpacingMinutes == o.offerSpacingMinutes && window == o.window;
}

void PlayerSettingsModel::load() {
  const auto record = store_.read(kFile);
  settings_ = record ? PlayerSettings::fromJson(*record) : PlayerSettings{};
}

}  // namespace plumora
