// The game's sound services: `playSFX` with its cache `sfxTable`, the one global
// volume `fade` with the recorded volumes `audioChannels`, and the ambience loop
// on channel 2. Channel 1 carries a machine's spin music; effects take the
// lowest free channel from 2 upwards.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/handle.h"

namespace eng {
class Files;
class Runtime;
}  // namespace eng

namespace plumora {

class Sound {
public:
  static constexpr int kMusicChannel = 1;
  static constexpr int kAmbienceChannel = 2;
  static constexpr int kEffectsFrom = 2;
  static constexpr const char* kAmbience = "sfx/ambience";

  Sound(eng::Audio& audio, const eng::Files& files, eng::Runtime& runtime);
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

  /// Starts "sfx/ambience.mp3" on channel 2, looping forever.
  void startAmbience();

  std::map<std::string, eng::SoundHandle> sfxTable;  ///< name -> loaded sound
  std::map<int, double> audioChannels;               ///< channel -> volume it was last faded to
  bool fadingInProgress = false;

private:
  struct FadeState {
    int channel = 0;
    double start = 0, target = 0, step = 0;
    long frames = 0;  ///< steps taken
  };
  void stopFade();
  void stepFade();

  eng::Audio& audio_;
  const eng::Files& files_;
  eng::Runtime& runtime_;
  FadeState fade_;
  eng::ListenerHandle fadeListener_;
};

}  // namespace plumora
