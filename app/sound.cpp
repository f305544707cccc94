#include "app/sound.h"

#include "engine/clock.h"
#include "engine/events.h"
#include "engine/files.h"
#include "model/player_settings.h"

namespace plumora {
namespace {

// Frames are counted, not summed, so 150 steps of -0.95/150 land on 0.05 rather than a
// rounding error short of it; the tolerance absorbs the last bit of the product.
constexpr double kReached = 1e-9;

}  // namespace

Sound::Sound(eng::Audio& audio, const eng::Files& files, eng::Runtime& runtime, PlayerSettingsModel& settings)
    : audio_(audio), files_(files), runtime_(runtime), settings_(settings) {
  settingsChanged_ = settings.changed.subscribe([this](const SettingsChanged& e) { onSettings(e.before, e.now); });
}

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
  // The spin music's channel and the ambience are music; everything else is an effect.
  const int wanted = freeChannel ? 0 : options ? options->channel : channel.value_or(0);
  const Kind kind = wanted == kMusicChannel || name == kAmbience ? Kind::music : Kind::effect;
  if (share(kind) <= 0) return;
  int played = 0;
  if (freeChannel) {
    // All channels busy gives 0, which the mixer reads as "any free one": there is none.
    const int free = audio_.findFreeChannel(channel.value_or(1));
    if (free != 0) played = audio_.play(sound, {free, 0});
  } else if (options) {
    played = audio_.play(sound, *options);
  } else if (channel) {
    played = audio_.play(sound, {*channel, 0});
  }
  if (played == 0) return;
  const bool known = kinds_.count(played) != 0;
  kinds_[played] = kind;
  // A channel never scaled keeps the volume it has, as it always did.
  if (known || share(kind) != 1) {
    const auto recorded = audioChannels.find(played);
    apply(played, recorded != audioChannels.end() ? recorded->second : 1.0);
  }
}

double Sound::share(Kind kind) const {
  const PlayerSettings& s = settings_.get();
  if (kind == Kind::music) return s.music ? s.musicVolume : 0;
  return s.soundEffects ? s.effectsVolume : 0;
}

void Sound::apply(int channel, double volume) {
  const auto kind = kinds_.find(channel);
  const double by = share(kind != kinds_.end() ? kind->second : channel == kMusicChannel ? Kind::music : Kind::effect);
  audio_.setVolume(channel, static_cast<float>(volume * by));
}

void Sound::setVolume(int channel, double volume) {
  audioChannels[channel] = volume;
  apply(channel, volume);
}

void Sound::onSettings(const PlayerSettings& before, const PlayerSettings& now) {
  // What was switched off stops; every channel used takes its new volume.
  for (const auto& [c, kind] : kinds_) {
    if (share(kind) <= 0 && audio_.isChannelActive(c)) audio_.stop(c);
    const auto recorded = audioChannels.find(c);
    apply(c, recorded != audioChannels.end() ? recorded->second : 1.0);
  }
  if (now.music && !before.music) startAmbience();
}

void Sound::startAmbience() { playSFX(kAmbience, eng::PlayOptions{kAmbienceChannel, -1}, "mp3"); }

void Sound::fade(int channel, double target, double seconds) {
  stopFade();
  fadingInProgress = true;
  if (!audioChannels.count(channel)) audioChannels[channel] = 1;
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
    setVolume(f.channel, f.target);
    stopFade();
    return;
  }
  apply(f.channel, running);
}

}  // namespace plumora
