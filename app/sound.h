// The game's sound services: `playSFX` with its cache `sfxTable`, the one global
// volume `fade` with the recorded volumes `audioChannels`, and the ambience loop
// on channel 2. Channel 1 carries a machine's spin music; effects take the
// lowest free channel from 2 upwards. The player's settings decide what plays: effects
// and music (the spin music and the ambience) each on or off, each at its volume; a change
// applies at once (music stops, or the ambience starts again).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/handle.h"
#include "model/signal.h"

namespace eng {
class Files;
class Runtime;
}  // namespace eng

namespace plumora {

class PlayerSettingsModel;
struct PlayerSettings;

class Sound {
public:
  static constexpr int kMusicChannel = 1;
  static constexpr int kAmbienceChannel = 2;
  static constexpr int kEffectsFrom = 2;
  static constexpr const char* kAmbience = "sfx/ambience";

  Sound(eng::Audio& audio, const eng::Files& files, eng::Runtime& runtime, PlayerSettingsModel& settings);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  /// Plays name + "." + extension, loading and caching it on first use (from the resource
  /// directory, or the documents directory when only that has it). The first rule that
  /// applies: freeChannel -> the lowest free channel at or above `channel` (default 1);
  /// options -> played with them; channel -> exactly that channel; else only cached.
  /// A sound that cannot be loaded is not played and not cached.
  void playSFX(const std::string& name, const std::optional<eng::PlayOptions>& options = {},
               const std::string& extension = "wav", std::optional<int> channel = {}, bool freeChannel = false);
  /// An effect as the callers play them: no options, the first free channel from 2.
  void playEffect(const std::string& name, const std::string& extension = "wav") {
    playSFX(name, std::nullopt, extension, kEffectsFrom, true);
  }

  /// Ramps a channel from its recorded volume to `target` over `seconds`, one step per frame
  /// at 60 frames per second. A running fade is stopped where it is (its record unchanged).
  /// A target equal to the recorded volume holds the channel there every frame until the
  /// next fade.
  void fade(int channel, double target, double seconds);

  /// Starts "sfx/ambience.mp3" on channel 2, looping forever (music on only).
  void startAmbience();
  /// Sets a channel's volume before the player's volume for its kind, and records it.
  void setVolume(int channel, double volume);

  std::map<std::string, eng::SoundHandle> sfxTable;  ///< name -> loaded sound
  std::map<int, double> audioChannels;               ///< channel -> volume it was last faded to
  bool fadingInProgress = false;

private:
  enum class Kind : uint8_t { effect, music };
  struct FadeState {
    int channel = 0;
    double start = 0, target = 0, step = 0;
    long frames = 0;  ///< steps taken
  };
  void stopFade();
  void stepFade();
  /// What the player's settings multiply a channel's volume by (0: off).
  double share(Kind kind) const;
  /// Puts a channel at its recorded volume times its kind's share.
  void apply(int channel, double volume);
  void onSettings(const PlayerSettings& before, const PlayerSettings& now);

  eng::Audio& audio_;
  const eng::Files& files_;
  eng::Runtime& runtime_;
  FadeState fade_;
  eng::ListenerHandle fadeListener_;
  const PlayerSettingsModel& settings_;
  std::map<int, Kind> kinds_;  ///< what each channel last played
  Subscription settingsChanged_;
};

}  // namespace plumora
