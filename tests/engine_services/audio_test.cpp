/*
 * Exercises sound loading, channel allocation and volumes without real audio hardware, by way of a
 * dummy driver. The fixture writes two short WAV files into a temporary resource folder, and the
 * tests load them by name and play them on numbered channels. Channel life is judged by the time
 * passed to tick(), not by the wall clock, so a test can step to just before and just after the
 * moment a sound should end.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "engine/files.h"
#include "tests/engine_services/temp_dir.h"

namespace eng {
namespace {

using testing::TempDir;

// A mono 16-bit PCM WAV of a quiet tone.
void writeWav(const std::filesystem::path& p, int rate, double ms) {
  // At 32000 Hz, 200 ms gives 6400 samples, thus 12800 data bytes and a RIFF size of 12836.
  uint32_t samples = static_cast<uint32_t>(rate * ms / 1000.0);
  uint32_t dataBytes = samples * 2;
  std::ofstream f(p, std::ios::binary);
  // Writes the value's bytes as they lie in memory, which matches the little-endian order WAV
  // requires only on a little-endian host.
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: of the 44 header bytes, 36 are counted along
  // with the data.
  u32(36 + dataBytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(dataBytes);
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(int16_t(1000 * std::sin(i * 0.05))));
}

class AudioTest : public ::testing::Test {
protected:
  // The files are written after the members are built, so Audio has to find them at load time. A
  // failed ASSERT here keeps the test body from running.
  void SetUp() override {
    writeWav(res / "blip.wav", 32000, 200);
    writeWav(res / "ambience.wav", 16000, 1000);
    ASSERT_TRUE(audio.hasDevice()) << "the dummy driver should always open";
  }
  // Declaration order matters: files needs both folders and audio needs files, and they are
  // destroyed in the reverse order.
  TempDir res, docs;
  Files files{res.path(), docs.path()};
  Audio audio{files, AudioConfig{.dummyDriver = true}};
};

TEST_F(AudioTest, LoadsByBaseDirAndMissingFilesNeverPlay) {
  auto blip = audio.loadSound("blip.wav");
  ASSERT_TRUE(blip);
  EXPECT_NEAR(Audio::durationMs(blip), 200, 1);
  // Resampled to the mixing rate, the length stays the same.
  EXPECT_NEAR(Audio::durationMs(audio.loadSound("ambience.wav")), 1000, 2);

  // The same name under documents finds nothing, so a lookup does not fall back to the resources
  // folder.
  EXPECT_FALSE(audio.loadSound("blip.wav", BaseDir::documents));
  EXPECT_FALSE(audio.loadSound("sfx/missing.wav"));
  // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
  // load.
  std::ofstream(res / "broken.wav") << "not a sound";
  EXPECT_FALSE(audio.loadSound("broken.wav"));

  // Playing a null sound returns 0, the value for "not played", and leaves the requested channel
  // free.
  EXPECT_EQ(audio.play(nullptr, {.channel = 3}), 0);
  EXPECT_EQ(audio.findFreeChannel(1), 1);
  EXPECT_FALSE(audio.isChannelActive(3));
}

TEST_F(AudioTest, CompressedFormatsLoad) {
  for (const char* ext : {"ogg", "mp3"}) {
    SCOPED_TRACE(ext);
    std::string out = (res / (std::string("tone.") + ext)).string();
    std::string in = (res / "ambience.wav").string();
    // The input is the 1000 ms WAV from SetUp, which is why the decoded length is compared with
    // 1000. Where the encoder command fails, the test is skipped, not failed.
    std::string cmd = std::string(ext) == "mp3" ? "lame --quiet " + in + " " + out : "sox -R -q " + in + " " + out;
    if (std::system((cmd + " 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "no encoder for " << ext;
    auto sound = audio.loadSound(std::string("tone.") + ext);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(Audio::durationMs(sound), 1000, 60);  // encoders pad a little
  }
}

TEST_F(AudioTest, ChannelsFollowGameTime) {
  auto ambience = audio.loadSound("ambience.wav");
  auto blip = audio.loadSound("blip.wav");
  audio.tick(0);
  // Played at time 0 with endless loops, so it still occupies channel 2 at every later tick until
  // it is stopped by number.
  ASSERT_EQ(audio.play(ambience, {.channel = 2, .loops = -1}), 2);

  // Effects from channel 2 land on 3 and up while the ambience holds 2.
  EXPECT_EQ(audio.play(blip, {.channel = audio.findFreeChannel(2)}), 3);
  EXPECT_EQ(audio.play(blip, {.channel = audio.findFreeChannel(2)}), 4);
  EXPECT_EQ(audio.findFreeChannel(1), 1);

  audio.tick(199);
  EXPECT_TRUE(audio.isChannelActive(3));
  audio.tick(201);
  EXPECT_FALSE(audio.isChannelActive(3));
  EXPECT_FALSE(audio.isChannelActive(4));
  EXPECT_EQ(audio.findFreeChannel(2), 3);

  // Two extra loops hold the channel three times as long.
  EXPECT_EQ(audio.play(blip, {.channel = 5, .loops = 2}), 5);
  // Three passes of 200 ms from 201 end at 801. The checks at 791 and 811 lie 10 ms to either
  // side.
  audio.tick(201 + 590);
  EXPECT_TRUE(audio.isChannelActive(5));
  audio.tick(201 + 610);
  EXPECT_FALSE(audio.isChannelActive(5));

  audio.tick(1e9);
  EXPECT_TRUE(audio.isChannelActive(2)) << "a forever loop never ends by itself";
  audio.stop(2);
  EXPECT_FALSE(audio.isChannelActive(2));
}

TEST_F(AudioTest, BusyChannelsAndStops) {
  auto blip = audio.loadSound("blip.wav");
  for (int c = 1; c <= Audio::kChannels; ++c) ASSERT_EQ(audio.play(blip, {.channel = c}), c);
  EXPECT_EQ(audio.findFreeChannel(1), 0);
  EXPECT_EQ(audio.play(blip), 0) << "no free channel: nothing plays";

  audio.tick(150);
  // The restart at 150 moves the end of channel 7 to 350, while the others still end at 200. At
  // 250 only the restarted one is active.
  EXPECT_EQ(audio.play(blip, {.channel = 7}), 7);  // restarts the busy channel
  audio.tick(250);
  EXPECT_TRUE(audio.isChannelActive(7));
  EXPECT_FALSE(audio.isChannelActive(6));

  // With channels 7 and 9 both playing, stop() without a number has more than one to silence.
  audio.play(blip, {.channel = 9});
  audio.stop();
  for (int c = 1; c <= Audio::kChannels; ++c) EXPECT_FALSE(audio.isChannelActive(c)) << c;
  for (int bad : {-1, 33}) EXPECT_EQ(audio.play(blip, {.channel = bad}), 0);
  EXPECT_EQ(audio.findFreeChannel(33), 0);
}

TEST_F(AudioTest, VolumesAreKeptExactlyPerChannel) {
  EXPECT_FLOAT_EQ(audio.getVolume(1), 1.0f);
  audio.setVolume(1, 0.05f);
  // In steps of 1/128, 0.05 would come back as 6/128, about 0.047, and fail this check.
  EXPECT_FLOAT_EQ(audio.getVolume(1), 0.05f);  // not the mixer's 0..128 rounding
  EXPECT_FLOAT_EQ(audio.getVolume(2), 1.0f);
  audio.setVolume(3, 1.7f);
  EXPECT_FLOAT_EQ(audio.getVolume(3), 1.0f);
  audio.setVolume(3, -0.2f);
  EXPECT_FLOAT_EQ(audio.getVolume(3), 0.0f);

  // The volume belongs to the channel and survives a new sound on it.
  auto blip = audio.loadSound("blip.wav");
  audio.play(blip, {.channel = 1});
  EXPECT_FLOAT_EQ(audio.getVolume(1), 0.05f);

  // Channel 0 stands for all channels and overwrites the volumes set one by one above.
  audio.setVolume(0, 0.5f);
  for (int c = 1; c <= Audio::kChannels; ++c) EXPECT_FLOAT_EQ(audio.getVolume(c), 0.5f);
}

}  // namespace
}  // namespace eng
