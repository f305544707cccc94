// Test seam into the player model: fixtures set up a record as a saved file could
// hold it. Only tests include this; the game changes the records through the
// model's own operations.
#pragma once

#include "model/player_model.h"

namespace plumora {

struct PlayerModelTestAccess {
  static GameSave& record(PlayerModel& m) { return m.save_; }
  static TimerData& timers(PlayerModel& m) { return m.timers_; }
};

namespace testing {

/// The model's record for a fixture to set up (in memory; the model saves it with its next change).
inline GameSave& record(PlayerModel& model) { return PlayerModelTestAccess::record(model); }
inline TimerData& timers(PlayerModel& model) { return PlayerModelTestAccess::timers(model); }

}  // namespace testing
}  // namespace plumora
