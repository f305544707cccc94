// The settings record: read with the same care as the economy's records, written only when
// something changed, reported after it is written.
#include <gtest/gtest.h>

#include "model/player_settings.h"
#include "support/memory_store.h"

namespace plumora {
namespace {

TEST(PlayerSettings, ReadsWhatItCanAndKeepsTheRestAsFound) {
  struct Case {
    const char* record;
    const char* key;
    nlohmann::json read;  // the field as the settings hold it
  };
  const Case cases[] = {
      {R"({"music": false})", "music", false},
      {R"({"music": "no"})", "music", true},  // not a flag: the default, the text kept
      {R"({"musicVolume": 0.25})", "musicVolume", 0.25},
      {R"({"musicVolume": "0.5"})", "musicVolume", 0.5},
      {R"({"musicVolume": 7})", "musicVolume", 1.0},
      {R"({"effectsVolume": -1})", "effectsVolume", 0.0},
      {R"({"reminderMinutes": 60})", "reminderMinutes", 60},
      {R"({"reminderMinutes": 45})", "reminderMinutes", 0},  // not a choice
      {R"({"offerSpacingMinutes": "15"})", "offerSpacingMinutes", 15},
      {R"({"offerSpacingMinutes": -3})", "offerSpacingMinutes", 0},
      {R"({"window": {"x": 10, "y": 20, "w": 800, "h": 450}})",
       "window",
       {{"x", 10}, {"y", 20}, {"w", 800}, {"h", 450}, {"fullScreen", false}}},
      {R"({"window": {"x": 10, "y": 20, "w": 0, "h": 450}})", "window", nullptr},  // not a size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    PlayerSettings read = PlayerSettings::fromJson(nlohmann::json::parse(c.record));
    read.kept = {};  // what the settings hold, without what is written back as found
    EXPECT_EQ(read.toJson().value(c.key, nlohmann::json()), c.read);
  }
  // An unknown member and a value of the wrong kind are written back as they came.
  const auto s = PlayerSettings::fromJson(nlohmann::json::parse(R"({"music": "no", "later": [1, 2]})"));
  EXPECT_TRUE(s.music);
  EXPECT_EQ(s.toJson().at("music"), "no");
  EXPECT_EQ(s.toJson().at("later"), nlohmann::json::parse("[1, 2]"));
  EXPECT_TRUE(PlayerSettings::fromJson(nlohmann::json::array()).same(PlayerSettings{}));
}

TEST(PlayerSettings, AChangeIsWrittenThenReportedAndSurvivesAReload) {
  MemoryStore store;
  PlayerSettingsModel model(store);
  model.load();
  EXPECT_TRUE(model.get().same(PlayerSettings{}));
  int heard = 0;
  auto sub = model.changed.subscribe([&](const SettingsChanged& c) {
    ++heard;
    EXPECT_FALSE(c.before.leftHanded);
    EXPECT_TRUE(c.now.leftHanded);
    EXPECT_TRUE(store.files.at(PlayerSettingsModel::kFile).at("leftHanded").get<bool>());  // written first
  });
  EXPECT_TRUE(model.change([](PlayerSettings& s) { s.leftHanded = true; }));
  EXPECT_FALSE(model.change([](PlayerSettings& s) { s.leftHanded = true; }));  // nothing new: no write
  EXPECT_EQ(store.writes, 1);
  EXPECT_EQ(heard, 1);
  sub.reset();
  model.change([](PlayerSettings& s) { s.musicVolume = 3; });  // held to its range
  EXPECT_EQ(model.get().musicVolume, 1.0);

  PlayerSettingsModel relaunched(store);
  relaunched.load();
  EXPECT_TRUE(relaunched.get().leftHanded);

  store.failWrites = true;  // a full disk: the change holds for the run, reported as not kept
  EXPECT_FALSE(model.change([](PlayerSettings& s) { s.turboSpins = true; }));
  EXPECT_TRUE(model.get().turboSpins);
}

}  // namespace
}  // namespace plumora
