// Audio on SDL_mixer. Game channel n is mixer channel n - 1.
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/files.h"

namespace eng {

// Owns its mixer chunk and frees it with the last handle, hence no copying. Without a device the
// chunk is null and just the length and the name are kept.
class Sound {
public:
  Sound(Mix_Chunk* chunk, double durationMs, std::string file)
      : chunk_(chunk), durationMs_(durationMs), file_(std::move(file)) {}
  ~Sound() {
    // Mix_FreeChunk halts any channel still playing this chunk first.
    if (chunk_) Mix_FreeChunk(chunk_);
  }
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  Mix_Chunk* chunk() const { return chunk_; }
  double durationMs() const { return durationMs_; }
  const std::string& file() const { return file_; }

private:
  Mix_Chunk* chunk_;
  double durationMs_;
  std::string file_;
};

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// On failure the audio subsystem is shut down again, so a retry starts afresh and the destructor's
// single quit matches the one successful start.
bool openMixer(int frequency) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(frequency, AUDIO_S16SYS, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

Audio::Audio(const Files& files, AudioConfig config) : files_(files) {
  // The hint has to be set before the mixer opens, as SDL picks its driver at that point.
  if (config.dummyDriver) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  device_ = openMixer(config.frequency);
  if (!device_ && !config.dummyDriver) {
    // No usable sound card: the silent driver still decodes and mixes.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    device_ = openMixer(config.frequency);
  }
  if (device_) {
    Uint16 format = 0;
    // The device may have opened with other values than those asked for; loadSound needs the real
    // ones to compute lengths.
    Mix_QuerySpec(&frequency_, &format, &outChannels_);
    bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    Mix_AllocateChannels(kChannels);
    for (int c = 0; c < kChannels; ++c) Mix_Volume(c, MIX_MAX_VOLUME);
  }
}

Audio::~Audio() {
  // The channels let go of their sounds while the mixer is still open, because freeing a chunk may
  // have to halt a channel.
  for (auto& ch : channels_) ch.sound.reset();
  if (device_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

SoundHandle Audio::loadSound(std::string_view name, BaseDir base) {
  std::string file = files_.path(name, base).string();
  if (!files_.exists(name, base)) return nullptr;
  if (device_) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return nullptr;
    // Closed here: SDL_mixer 2.6.2 leaks the stream when it cannot decode it.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!chunk) return nullptr;
    // The chunk has been converted to the mixer's format, so its bytes are counted at the mixer's
    // rate. At 32000 Hz, stereo, 16 bits that is 128 bytes per ms, and 256000 bytes last 2000 ms.
    double bytesPerMs = frequency_ * outChannels_ * bytesPerSample_ / 1000.0;
    return std::make_shared<Sound>(chunk, bytesPerMs > 0 ? chunk->alen / bytesPerMs : 0.0, std::string(name));
  }
  // Bookkeeping only: a WAV header still gives the length.
  SDL_AudioSpec wav{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1, &wav, &buf, &len)) return nullptr;
  SDL_FreeWAV(buf);
  // Nothing has been converted here, so the file's own format counts.
  double bytesPerMs = wav.freq * wav.channels * (SDL_AUDIO_BITSIZE(wav.format) / 8) / 1000.0;
  return std::make_shared<Sound>(nullptr, bytesPerMs > 0 ? len / bytesPerMs : 0.0, std::string(name));
}

double Audio::durationMs(const SoundHandle& sound) { return sound ? sound->durationMs() : 0.0; }

// The channel model is updated with or without a device, and it alone decides what counts as
// playing. When all channels are busy, the search gives 0, which is not valid, and nothing starts.
int Audio::play(const SoundHandle& sound, PlayOptions options) {
  if (!sound) return 0;
  int channel = options.channel == 0 ? findFreeChannel(1) : options.channel;
  if (!valid(channel)) return 0;
  int loops = std::max(options.loops, -1);
  Channel& ch = channels_[channel];
  ch.sound = sound;
  // Loops are extra passes: a 500 ms sound started at 1000 with 2 loops ends at 2500.
  ch.endMs = loops < 0 ? kForever : nowMs_ + sound->durationMs() * (loops + 1);
  if (device_ && sound->chunk()) Mix_PlayChannel(channel - 1, sound->chunk(), loops);
  if (recording_) plays_.push_back({channel, sound->file()});
  return channel;
}

// A start below 1 counts as 1; one above kChannels finds nothing and gives 0.
int Audio::findFreeChannel(int from) const {
  for (int c = std::max(from, 1); c <= kChannels; ++c)
    if (!isChannelActive(c)) return c;
  return 0;
}

void Audio::stop(int channel) {
  if (channel == 0) {
    for (int c = 1; c <= kChannels; ++c) stop(c);
    return;
  }
  if (!valid(channel)) return;
  // The volume is left as it is and applies to the next sound on this channel.
  channels_[channel].sound.reset();
  channels_[channel].endMs = 0;
  if (device_) Mix_HaltChannel(channel - 1);
}

// A sound ending exactly now no longer holds its channel. Its handle stays there until the channel
// is stopped or used again.
bool Audio::isChannelActive(int channel) const {
  return valid(channel) && channels_[channel].sound && channels_[channel].endMs > nowMs_;
}

void Audio::setVolume(int channel, float volume) {
  if (channel == 0) {
    for (int c = 1; c <= kChannels; ++c) setVolume(c, volume);
    return;
  }
  if (!valid(channel)) return;
  // NaN would pass through the clamp unchanged, so it is turned into silence first.
  volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  channels_[channel].volume = volume;
  // The mixer takes whole steps up to 128: 0.3 becomes 38, while getVolume still returns 0.3.
  if (device_) Mix_Volume(channel - 1, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

float Audio::getVolume(int channel) const { return valid(channel) ? channels_[channel].volume : 0.0f; }

}  // namespace eng
