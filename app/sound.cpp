#include "app/sound.h"

#include "engine/clock.h"
#include "engine/events.h"
#include "engine/files.h"

namespace plumora {
namespace {

// Frames are counted, not summed, so 150 steps of -0.95/150 land on 0.05 rather than a
// rounding error short of it; the tolerance absorbs the last bit of the product.
constexpr double kReached = 1e-9;

}  // namespace

Sound::Sound(eng::Audio& audio, const eng::Files& files, eng::Runtime& runtime)
    : audio_(audio), files_(files), runtime_(runtime) {}

Sound::~Sound() { stopFade(); }

void Sound::playSFX(const std::string& name, const std::optional<eng::PlayOptions>& options,
                    const std::string& extension, std::optional<int> channel, bool freeChannel) {
  auto cached = sfxTable.find(name);
  if (cached == sfxTable.end()) {
    const std::string file = name + "." + extension;
    // Downloaded machine files live in the documents directory; an installed file wins.
    const eng::BaseDir dir =
        !files_.exists(file, eng::BaseDir::resources) && files_.exists(file, eng::BaseDir::documents)
            ? eng::BaseDir::documents
            : eng::BaseDir::resources;
    eng::SoundHandle sound = audio_.loadSound(file, dir);
    if (!sound) return;
    cached = sfxTable.emplace(name, std::move(sound)).first;
  }
  const eng::SoundHandle& sound = cached->second;
  if (freeChannel) {
    // All channels busy gives 0, which the mixer reads as "any free one": there is none.
    const int free = audio_.findFreeChannel(channel.value_or(1));
    if (free != 0) audio_.play(sound, {free, 0});
  } else if (options) {
    audio_.play(sound, *options);
  } else if (channel) {
    audio_.play(sound, {*channel, 0});
  }
}

void Sound::startAmbience() { playSFX(kAmbience, eng::PlayOptions{kAmbienceChannel, -1}, "mp3"); }

void Sound::fade(int channel, double target, double seconds) {
  stopFade();
  fadingInProgress = true;
  if (!audioChannels.count(channel)) audioChannels[channel] = audio_.getVolume(channel);
  const double start = audioChannels[channel];
  // Less than one frame (or no time at all) is a jump on the next frame.
  const double frames = seconds * eng::kFramesPerSecond;
  const double step = frames >= 1 ? (target - start) / frames : target - start;
  fade_ = FadeState{channel, start, target, step, 0};
  fadeListener_ = runtime_.addEnterFrame([this] { stepFade(); });
}

void Sound::stopFade() {
  if (fadeListener_) runtime_.remove(fadeListener_);
  fadeListener_ = {};
  fadingInProgress = false;
}

void Sound::stepFade() {
  FadeState& f = fade_;
  ++f.frames;
  const double running = f.start + static_cast<double>(f.frames) * f.step;
  const bool reached = (f.step > 0 && running >= f.target - kReached) || (f.step < 0 && running <= f.target + kReached);
  if (reached) {
    audio_.setVolume(f.channel, static_cast<float>(f.target));
    audioChannels[f.channel] = f.target;
    stopFade();
    return;
  }
  audio_.setVolume(f.channel, static_cast<float>(running));
}

}  // namespace plumora
