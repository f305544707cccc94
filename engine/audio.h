// Audio: numbered channels on SDL_mixer with loops, stop, per-channel volume
// and "lowest free channel from n". Channel occupancy and volumes are kept in a
// model driven by game time, so headless runs (no device, or a dummy one)
// behave exactly like a window: a sound holds its channel for its duration.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base_dir.h"

namespace eng {

class Files;

/// A loaded sound; opaque. Shared so a cache and a playing channel can both hold it.
class Sound;
using SoundHandle = std::shared_ptr<const Sound>;

struct AudioConfig {
  bool dummyDriver = false;  ///< headless: SDL's silent dummy driver instead of a sound card
  int frequency = 32000;     ///< mixing rate in Hz
};

struct PlayOptions {
  int channel = 0;  ///< 1..kChannels, or 0 for the lowest free channel
  int loops = 0;    ///< extra repetitions: 0 plays once, -1 forever
};

class Audio {
public:
  static constexpr int kChannels = 32;

  Audio(const Files& files, AudioConfig config = {});
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  /// True when a mixer device is open (it may be SDL's dummy driver). Without one,
  /// only WAV files load (for their length) and channels are pure bookkeeping.
  bool hasDevice() const { return device_; }

  /// Loads a WAV, MP3 or OGG file; null when it is missing or cannot be decoded.
  SoundHandle loadSound(std::string_view name, BaseDir base = BaseDir::resources);
  /// Length of one pass of the sound in ms (0 for a null handle).
  static double durationMs(const SoundHandle& sound);

  /// Starts the sound; a busy channel given explicitly is restarted with it.
  /// Returns the channel used, or 0 when nothing plays (null sound, no free channel).
  int play(const SoundHandle& sound, PlayOptions options = {});
  /// Lowest channel at or above `from` that is not playing; 0 when all are busy.
  int findFreeChannel(int from = 1) const;
  /// Stops one channel, or every channel with 0.
  void stop(int channel = 0);
  bool isChannelActive(int channel) const;

  /// Sets a channel's volume (clamped to 0..1), or every channel's with 0.
  void setVolume(int channel, float volume);
  /// The volume last set on the channel (1 until set); exact, not the mixer's rounded value.
  float getVolume(int channel) const;

  /// What was started, in order, while recording (tests): the channel and the file.
  struct Played {
    int channel = 0;
    std::string file;
  };
  void recordPlays(bool on) { recording_ = on; }
  const std::vector<Played>& plays() const { return plays_; }

  /// Game time in ms, told once per frame by the engine; sounds end when it passes their end.
  void tick(double nowMs) { nowMs_ = nowMs; }
  double now() const { return nowMs_; }

private:
  struct Channel {
    SoundHandle sound;
    double endMs = 0;  ///< game time the sound ends; +inf when looping forever
    float volume = 1;
  };
  static bool valid(int channel) { return channel >= 1 && channel <= kChannels; }

  const Files& files_;
  bool device_ = false;
  int frequency_ = 0;
  int outChannels_ = 0;
  int bytesPerSample_ = 0;
  double nowMs_ = 0;
  std::array<Channel, kChannels + 1> channels_{};  ///< index 0 unused
  bool recording_ = false;
  std::vector<Played> plays_;
};

}  // namespace eng
