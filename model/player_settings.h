// The player's own choices ("playerSettings.json"): sound, spin speed, motion, layout,
// notifications, the play-time reminder, how often coin offers may open, and the window.
// A record of its own, apart from the economy's, written atomically like the others and
// read at start. The defaults are the game as it plays without the record.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "model/record_fields.h"
#include "model/record_store.h"
#include "model/signal.h"

namespace plumora {

struct PlayerSettings {
  /// The play-time reminder's choices, in minutes (0: off).
  static constexpr int kReminderChoices[] = {0, 30, 60, 120};

  bool soundEffects = true;
  double effectsVolume = 1.0;  ///< 0..1
  bool music = true;
  double musicVolume = 1.0;    ///< 0..1
  bool turboSpins = false;     ///< the spin cycle takes a third of its time
  bool reducedMotion = false;  ///< fades instead of shakes, pulses, showers and elastic scales
  bool leftHanded = false;     ///< the spin button on the left
  bool notifications = true;
  int reminderMinutes = 0;  ///< one of kReminderChoices
  /// Least minutes between two coin offers (keep playing, first purchase); 0: as often as the
  /// game would open them.
  int offerSpacingMinutes = 0;
  /// The desktop window as the player left it; `known` false until it was first recorded.
  struct Window {
    bool known = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool fullScreen = false;
    bool operator==(const Window&) const = default;
  } window;
  record::Kept kept;  ///< keys this version does not know, values it could not read

  /// Missing, unreadable or out-of-range fields keep their defaults.
  static PlayerSettings fromJson(const nlohmann::json& j);
  nlohmann::json toJson() const;
  /// Equal in every setting (what was kept of other versions aside).
  bool same(const PlayerSettings& o) const;
};

struct SettingsChanged {
  const PlayerSettings& before;
  const PlayerSettings& now;
};

/// The one owner of the settings record: screens read `get()` and change it through `change`,
/// which writes the record and then reports the change.
class PlayerSettingsModel {
public:
  static constexpr const char* kFile = "playerSettings.json";

  explicit PlayerSettingsModel(const RecordStore& store) : store_(store) {}
  PlayerSettingsModel(const PlayerSettingsModel&) = delete;
  PlayerSettingsModel& operator=(const PlayerSettingsModel&) = delete;

  /// Reads the record (missing or damaged: the defaults).
  void load();
  const PlayerSettings& get() const { return settings_; }
  /// Applies `edit`; when a setting changed, writes the record and emits `changed`. False when
  /// nothing changed or the record could not be written (the change holds for this run).
  template <class Edit>
  bool change(Edit&& edit) {
    PlayerSettings next = settings_;
    edit(next);
    next = PlayerSettings::fromJson(next.toJson());  // the same ranges as a read
    if (next.same(settings_)) return false;
    const PlayerSettings before = std::exchange(settings_, std::move(next));
    const bool written = store_.write(kFile, settings_.toJson());
    changed.emit(SettingsChanged{before, settings_});
    return written;
  }

  Signal<SettingsChanged, PlayerSettingsModel> changed;

private:
  const RecordStore& store_;
  PlayerSettings settings_;
};

}  // namespace plumora
