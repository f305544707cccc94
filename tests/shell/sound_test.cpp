// playSFX's cache and channel rules, the ambience on channel 2, the one global fade, and
// what the player's sound settings let play.
#include <gtest/gtest.h>

#include "app/sound.h"
#include "engine/events.h"
#include "engine/files.h"
#include "model/player_settings.h"
#include "tests/shell/shell_support.h"
#include "tests/support/memory_store.h"

namespace plumora {
namespace {

using testing::ScratchDir;
using testing::writeWav;

struct SoundFixture : ::testing::Test {
  void SetUp() override {
    testing::writeShellSounds(res.path());
    writeWav(res / "sfx/long.wav", 5000);
  }
  /// One frame of the fade: the per-frame listeners, as the engine runs them.
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.dispatchEnterFrame();
  }
  ScratchDir res, docs;
  eng::Files files{res.path(), docs.path()};
  eng::Audio audio{files, eng::AudioConfig{.dummyDriver = true}};
  eng::Runtime runtime;
  MemoryStore store;
  PlayerSettingsModel settings{store};
  Sound sound{audio, files, runtime, settings};
};

TEST_F(SoundFixture, EffectsTakeChannelsAboveTheAmbience) {
  sound.startAmbience();
  EXPECT_TRUE(audio.isChannelActive(2));
  sound.playEffect("sfx/slot-press");
  sound.playEffect("blip");
  sound.playEffect("sfx/slot-press");
  EXPECT_TRUE(audio.isChannelActive(3));
  EXPECT_TRUE(audio.isChannelActive(4));
  EXPECT_TRUE(audio.isChannelActive(5));
  EXPECT_FALSE(audio.isChannelActive(1)) << "channel 1 is the music's";

  // The ambience loops forever; the effects end and free their channels.
  audio.tick(60 * 60 * 1000.0);
  EXPECT_TRUE(audio.isChannelActive(2));
  EXPECT_FALSE(audio.isChannelActive(3));
  sound.playEffect("blip");
  EXPECT_TRUE(audio.isChannelActive(3));
}

TEST_F(SoundFixture, ChannelRules) {
  // Options: the caller's channel and loops (the spin music).
  sound.playSFX("sfx/long", eng::PlayOptions{1, -1});
  audio.tick(60000);
  EXPECT_TRUE(audio.isChannelActive(1));
  // Exactly the channel given, busy or not.
  sound.playSFX("sfx/slot-press", std::nullopt, "wav", 1);
  EXPECT_TRUE(audio.isChannelActive(1));
  audio.tick(61000);
  EXPECT_FALSE(audio.isChannelActive(1)) << "the press replaced the looping music on channel 1";
  // Neither flag, options nor channel: loaded and cached, not played.
  sound.playSFX("sfx/long");
  EXPECT_EQ(audio.findFreeChannel(1), 1);
  EXPECT_EQ(sound.sfxTable.count("sfx/long"), 1u);
  // The free-channel flag wins over options.
  sound.playSFX("sfx/long", eng::PlayOptions{1, 0}, "wav", 6, true);
  EXPECT_FALSE(audio.isChannelActive(1));
  EXPECT_TRUE(audio.isChannelActive(6));
  // A sound that cannot be loaded plays nothing and is not cached.
  sound.playEffect("sfx/missing");
  EXPECT_EQ(sound.sfxTable.count("sfx/missing"), 0u);
}

TEST_F(SoundFixture, CacheAndDirectoryRule) {
  // Only in the documents directory (a downloaded machine's music): loaded from there.
  writeWav(docs / "machines/x/music/spin.wav", 100);
  sound.playSFX("machines/x/music/spin", std::nullopt, "wav", 1);
  EXPECT_TRUE(audio.isChannelActive(1));

  // In neither directory at first use: nothing. Once cached, later files are not looked for.
  sound.playSFX("sfx/late");
  writeWav(res / "sfx/late.wav", 100);
  sound.playSFX("sfx/late");
  ASSERT_EQ(sound.sfxTable.count("sfx/late"), 1u);
  const auto cached = sound.sfxTable.at("sfx/late");
  std::filesystem::remove(res / "sfx/late.wav");
  sound.playEffect("sfx/late");
  EXPECT_EQ(sound.sfxTable.at("sfx/late"), cached);
  EXPECT_TRUE(audio.isChannelActive(2));

  // Present in both: the resource directory's file (100 ms, not the documents' 3 s).
  writeWav(res / "sfx/both.wav", 100);
  writeWav(docs / "sfx/both.wav", 3000);
  sound.playSFX("sfx/both");
  EXPECT_NEAR(eng::Audio::durationMs(sound.sfxTable.at("sfx/both")), 100, 2);
}

TEST_F(SoundFixture, FadeDownEndsAfter150FramesExactly) {
  sound.fade(1, 0.05, 2.5);
  EXPECT_TRUE(sound.fadingInProgress);
  frames(149);
  EXPECT_TRUE(sound.fadingInProgress);
  EXPECT_GT(audio.getVolume(1), 0.05f);
  frames(1);
  EXPECT_FALSE(sound.fadingInProgress);
  EXPECT_EQ(audio.getVolume(1), 0.05f);
  EXPECT_EQ(sound.audioChannels.at(1), 0.05);
  frames(10);
  EXPECT_EQ(audio.getVolume(1), 0.05f);
}

TEST_F(SoundFixture, InterruptedFadeStartsFromTheRecordedVolume) {
  sound.fade(1, 0.05, 2.5);
  frames(60);
  const float reached = audio.getVolume(1);
  EXPECT_LT(reached, 0.7f);
  // The fade up stops the fade down; it starts from the record (1), not from `reached`,
  // so its step is 0 and it holds channel 1 at 1 until the next fade.
  sound.fade(1, 1, 0.5);
  EXPECT_EQ(sound.audioChannels.at(1), 1.0);
  frames(1);
  EXPECT_EQ(audio.getVolume(1), 1.0f);
  audio.setVolume(1, 0.3f);
  frames(100);
  EXPECT_EQ(audio.getVolume(1), 1.0f);
  EXPECT_TRUE(sound.fadingInProgress);

  // One fade in the whole game: a fade on another channel stops it where it is.
  sound.fade(3, 0.5, 0.5);
  audio.setVolume(1, 0.3f);
  frames(30);
  EXPECT_EQ(audio.getVolume(1), 0.3f);
  EXPECT_EQ(audio.getVolume(3), 0.5f);
  EXPECT_FALSE(sound.fadingInProgress);
}

TEST_F(SoundFixture, FadeUpFromAFinishedFade) {
  sound.fade(1, 0.05, 2.5);
  frames(150);
  sound.fade(1, 1, 0.5);
  frames(29);
  EXPECT_LT(audio.getVolume(1), 1.0f);
  frames(1);
  EXPECT_EQ(audio.getVolume(1), 1.0f);
  EXPECT_FALSE(sound.fadingInProgress);
}

TEST_F(SoundFixture, WithSoundOffNothingPlays) {
  audio.recordPlays(true);
  settings.change([](PlayerSettings& s) {
    s.soundEffects = false;
    s.music = false;
  });
  sound.startAmbience();
  sound.playEffect("sfx/slot-press");
  sound.playSFX("sfx/long", eng::PlayOptions{Sound::kMusicChannel, -1});
  sound.playSFX("sfx/long", std::nullopt, "wav", Sound::kMusicChannel);
  EXPECT_TRUE(audio.plays().empty());
  for (int c = 1; c <= eng::Audio::kChannels; ++c) EXPECT_FALSE(audio.isChannelActive(c)) << c;

  // Each kind on its own: music on lets the ambience and the spin music play, not effects.
  settings.change([](PlayerSettings& s) { s.music = true; });
  ASSERT_EQ(audio.plays().size(), 1u) << "music on starts the ambience again";
  EXPECT_EQ(audio.plays()[0].channel, Sound::kAmbienceChannel);
  sound.playEffect("sfx/slot-press");
  sound.playSFX("sfx/long", eng::PlayOptions{Sound::kMusicChannel, -1});
  ASSERT_EQ(audio.plays().size(), 2u);
  EXPECT_EQ(audio.plays()[1].channel, Sound::kMusicChannel);
}

TEST_F(SoundFixture, SettingsApplyAtOnceToWhatPlays) {
  sound.startAmbience();
  sound.playSFX("sfx/long", eng::PlayOptions{Sound::kMusicChannel, -1});
  sound.playEffect("sfx/long");
  ASSERT_TRUE(audio.isChannelActive(3));
  EXPECT_FLOAT_EQ(audio.getVolume(1), 1) << "full volumes leave the channels as they are";

  settings.change([](PlayerSettings& s) {
    s.musicVolume = 0.5;
    s.effectsVolume = 0.25;
  });
  EXPECT_FLOAT_EQ(audio.getVolume(Sound::kMusicChannel), 0.5f);
  EXPECT_FLOAT_EQ(audio.getVolume(Sound::kAmbienceChannel), 0.5f);
  EXPECT_FLOAT_EQ(audio.getVolume(3), 0.25f);

  // A fade of the music runs in the player's share of it: from 0.5 × 1 to 0.5 × 0.2.
  sound.fade(Sound::kMusicChannel, 0.2, 0.5);
  frames(40);
  EXPECT_FLOAT_EQ(audio.getVolume(Sound::kMusicChannel), 0.1f);
  EXPECT_DOUBLE_EQ(sound.audioChannels[Sound::kMusicChannel], 0.2) << "the record keeps the game's own volume";

  // Music off stops the spin music and the ambience; effects off stops what still sounds.
  settings.change([](PlayerSettings& s) { s.music = false; });
  EXPECT_FALSE(audio.isChannelActive(Sound::kMusicChannel));
  EXPECT_FALSE(audio.isChannelActive(Sound::kAmbienceChannel));
  EXPECT_TRUE(audio.isChannelActive(3));
  settings.change([](PlayerSettings& s) { s.soundEffects = false; });
  EXPECT_FALSE(audio.isChannelActive(3));

  // Back at full volume, a channel that played at a share plays the next effect at full.
  settings.change([](PlayerSettings& s) {
    s.soundEffects = true;
    s.effectsVolume = 1;
  });
  audio.recordPlays(true);
  sound.playEffect("sfx/long");
  ASSERT_EQ(audio.plays().size(), 1u);
  EXPECT_FLOAT_EQ(audio.getVolume(audio.plays()[0].channel), 1);
}

}  // namespace
}  // namespace plumora
