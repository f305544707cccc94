// The built resources and server content hold every picture, sound and font the
// game and the server ask for, at 1x and @2x, with the sizes and rates they expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "machines/catalogue.h"
#include "machines/records.h"
#include "machines/setup_data.h"
#include "tests/assets/media_headers.h"

namespace fs = std::filesystem;
using plumora::test::mp3Rate;
using plumora::test::pngSize;
using plumora::test::readWav;

namespace {

const fs::path kResources = PLUMORA_TEST_RESOURCES;
// The server keeps one folder per machine here, laid out inside like the machine folders in the
// resources.
const fs::path kServer = fs::path(PLUMORA_TEST_SERVER_CONTENT) / "plumoraslots" / "machines";
// Samples per second for the music and the effects alike.
constexpr int kRate = 32000;

// A machine's name and whether its files come from the server; the tests use the flag to choose
// the folder to look in.
struct Machine {
  std::string name;
  bool filesOnServer;
};

// The playable machines as the game's catalogue has them.
std::vector<Machine> catalogueMachines() {
  // Taking the list from the game's own catalogue means a newly added machine is checked without a
  // change here. A machine that does not state where its files live counts as shipped in the
  // resources.
  const auto catalogue = plumora::machines::catalogue(plumora::machines::kDefaultBase);
  std::vector<Machine> out;
  for (auto name : plumora::machines::playableMachines())
    out.push_back({std::string(name), plumora::machines::findByName(catalogue, name)->filesOnServer.value_or(false)});
  return out;
}
// Built once before the tests run and shared by those that go through the machines.
const std::vector<Machine> kMachines = catalogueMachines();

fs::path twoX(const fs::path& p) { return p.parent_path() / (p.stem().string() + "@2x" + p.extension().string()); }

// Checks a picture and its @2x twin; width 0 accepts any size.
void expectPicture(const fs::path& file, int width, int height) {
  SCOPED_TRACE(file.string());
  auto one = pngSize(file);
  auto two = pngSize(twoX(file));
  // A failed ASSERT leaves this function but not the calling test, so one run reports all the bad
  // pictures of a list.
  ASSERT_TRUE(one.has_value()) << "missing or not a PNG";
  ASSERT_TRUE(two.has_value()) << "missing @2x twin";
  // Width alone decides: with 0 the height is not looked at either. The twin must still be exactly
  // double whatever size the picture has.
  if (width > 0) {
    EXPECT_EQ(one->width, width);
    EXPECT_EQ(one->height, height);
  }
  EXPECT_EQ(two->width, 2 * one->width);
  EXPECT_EQ(two->height, 2 * one->height);
}

nlohmann::json manifest() {
  std::ifstream in(kResources / "asset-manifest.json");
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
  // Without the file the parse gives a discarded document, which the caller has to check for.
  EXPECT_TRUE(in.good()) << "the asset build writes asset-manifest.json into the resources";
  return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

TEST(Assets, EveryManifestEntryExistsWithItsSize) {
  auto doc = manifest();
  ASSERT_FALSE(doc.is_discarded());
  std::size_t pictures = 0;
  for (const auto& e : doc.at("files")) {
    // Paths in the manifest are relative to one of two roots, picked by the entry's "tree".
    fs::path root = e.at("tree") == "server" ? fs::path(PLUMORA_TEST_SERVER_CONTENT) : kResources;
    fs::path file = root / e.at("path").get<std::string>();
    if (e.at("kind") == "picture") {
      expectPicture(file, e.at("width").get<int>(), e.at("height").get<int>());
      ++pictures;
    } else {
      // Entries of other kinds are checked just for being there; the sound and font tests below
      // look inside some of them.
      EXPECT_TRUE(fs::exists(file)) << file;
    }
  }
  // An empty manifest would pass the loop without checking a thing.
  EXPECT_GT(pictures, 0u);
}

// Pictures the game names by path, with the sizes it lays them out at (0: size is the art's choice).
TEST(Assets, SharedPicturesExistAtBothScales) {
  struct Fixed {
    const char* path;
    int w, h;
  };
  const Fixed fixed[] = {
      {"images/splash.png", 1365, 768},
      {"images/ui/menu/background.png", 1365, 768},
      {"images/ui/menu/top-bar.png", 1365, 120},
      {"images/ui/top-bar.png", 1365, 95},
      {"images/ui/bottom-bar.png", 1365, 135},
      {"images/ui/buy-bg.png", 400, 60},
      {"images/buttons/buy.png", 95, 63},
      {"images/ui/menu/download-bar.png", 300, 30},
      {"images/icons/activity-large.png", 0, 0},
      {"images/icons/activity.png", 0, 0},
      {"images/icons/coin.png", 0, 0},
      {"images/icons/timer.png", 0, 0},
      {"images/icons/max-bet.png", 0, 0},
      {"images/ui/menu/bonus.png", 0, 0},
      {"images/ui/menu/daily-reward.png", 0, 0},
      {"images/ui/menu/banners/connect-fb.png", 0, 0},
      {"images/ui/menu/banners/invite-fb.png", 0, 0},
      {"images/ui/jackpot.png", 0, 0},
      {"images/ui/locked.png", 0, 0},
      {"images/ui/menu/downloading.png", 0, 0},
      {"images/ui/download-icon.png", 0, 0},
      {"images/ui/first-bonus.png", 0, 0},
      {"images/buttons/home.png", 0, 0},
      {"images/dialogs/blackout.png", 0, 0},
      {"images/wheel/wheel-bg.png", 0, 0},
      {"images/wheel/section.png", 0, 0},
      {"images/wheel/wheel-center.png", 0, 0},
      {"machines/comingSoon/images/cover.png", 450, 450},
  };
  for (const auto& f : fixed) expectPicture(kResources / f.path, f.w, f.h);
}

// The files the lobby fetches for a machine (the theme's download list plus two per
// symbol) are on the server for machines that live there, in the resources otherwise;
// the cover always ships with the game.
TEST(Assets, MachineFilesAreWhereTheGameLooksForThem) {
  struct Pic {
    std::string path;
    int w, h;
  };
  std::vector<Pic> pics = {
      {"images/layout/bg.png", 1365, 768},        {"images/layout/slots-bg.png", 900, 540},
      {"images/layout/slots-frame.png", 0, 0},    {"images/bonus/hiddenItem/bonus-bg.png", 1365, 768},
      {"images/bonus/hiddenItem/item.png", 0, 0}, {"images/bonus/hiddenItem/ends.png", 0, 0},
      {"images/bonus/hiddenItem/all.png", 0, 0},
  };
  // Twelve symbols, nine numbered and three special, all 180 square.
  for (const char* t : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "scatter", "wild", "bonus"})
    pics.push_back({std::string("images/tiles/") + t + ".png", 180, 180});

  for (const auto& m : kMachines) {
    SCOPED_TRACE(m.name);
    // A machine's files have one home, and the paths below it are the same in either tree.
    fs::path home = m.filesOnServer ? kServer / m.name : kResources / "machines" / m.name;
    for (const auto& p : pics) {
      expectPicture(home / p.path, p.w, p.h);
      if (m.filesOnServer) {
        // A copy left in the resources would ship files that the game fetches from the server
        // anyway.
        EXPECT_FALSE(fs::exists(kResources / "machines" / m.name / p.path)) << p.path;
      }
    }
    auto music = readWav(home / "music" / "spin.wav");
    // Unlike in expectPicture, a failure here ends the whole test, so the machines after this one
    // go unchecked.
    ASSERT_TRUE(music.has_value()) << "music/spin.wav";
    EXPECT_EQ(music->rate, kRate);
    // Looked for in the resources whatever the machine's home, since the lobby needs a cover
    // before anything is downloaded.
    expectPicture(kResources / "machines" / m.name / "images" / "cover.png", 450, 450);
    if (m.filesOnServer) {
      EXPECT_FALSE(fs::exists(kServer / m.name / "images" / "cover.png"));
    }
  }
}

TEST(Assets, EffectsAndAmbiencePlayAtTheMixingRate) {
  const char* wavs[] = {"blip",          "sfx/slot-press", "sfx/reel-stop", "sfx/slot1",    "sfx/slot-jackpot",
                        "sfx/coin-drop", "sfx/coin-drop1", "sfx/bonus",     "sfx/collect3", "sfx/coin",
                        "sfx/fail"};
  for (const char* name : wavs) {
    SCOPED_TRACE(name);
    auto w = readWav(kResources / (std::string(name) + ".wav"));
    ASSERT_TRUE(w.has_value());
    // Each effect must have the common rate, 16-bit samples and at least one sample, so a file
    // with a header and no sound fails.
    EXPECT_EQ(w->rate, kRate);
    EXPECT_EQ(w->bits, 16);
    EXPECT_FALSE(w->samples.empty());
  }
  for (const char* name : {"sfx/level-up", "sfx/ambience"}) {
    SCOPED_TRACE(name);
    // For MP3 just the rate is compared; the samples are not decoded here.
    EXPECT_EQ(mp3Rate(kResources / (std::string(name) + ".mp3")), kRate);
  }
}

// Every bed may loop (the theme decides), so the jump from its last sample back to its
// first must be no bigger than the steps inside the music itself.
TEST(Assets, SpinMusicLoopsWithoutAClick) {
  for (const auto& m : kMachines) {
    SCOPED_TRACE(m.name);
    fs::path home = m.filesOnServer ? kServer / m.name : kResources / "machines" / m.name;
    auto w = readWav(home / "music" / "spin.wav");
    ASSERT_TRUE(w.has_value());
    const auto& s = w->samples;
    // More samples than one second holds at the common rate. This also guarantees that there are
    // steps to rank below and a first and last sample to compare.
    ASSERT_GT(s.size(), std::size_t(kRate)) << "a bed lasts longer than a second";
    std::vector<int> steps;
    steps.reserve(s.size());
    // One step per pair of neighbours, one fewer than the samples. The difference is taken in int
    // because two 16-bit samples can lie up to 65535 apart.
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(int(s[i]) - int(s[i - 1])));
    // Puts the 99th-percentile step in its sorted place without sorting the rest. With 64,000
    // samples there are 63,999 steps, and the index is 63,999 × 99 / 100 = 63,359. Using the
    // percentile and not the maximum keeps a few sharp attacks in the music from excusing a loud
    // jump at the loop.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    int typical = steps[steps.size() * 99 / 100];
    // When the bed loops, the last sample is followed by the first, so their difference is one
    // more step and is held to the same limit.
    EXPECT_LE(std::abs(int(s.back()) - int(s.front())), typical);
  }
}

TEST(Assets, FontsOpenByTheirGameNames) {
  // fonts.json maps each font name the game uses to a file path relative to the resources.
  std::ifstream in(kResources / "fonts" / "fonts.json");
  auto names = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(names.is_discarded());
  for (const char* font : {"Montserrat-Bold", "Montserrat-Regular", "BebasNeue"}) {
    ASSERT_TRUE(names.contains(font)) << font;
    auto bytes = plumora::test::readBytes(kResources / names[font].get<std::string>(), 4);
    // Stops here on a missing or too short file, because the signature check reads all four bytes.
    ASSERT_EQ(bytes.size(), 4u) << font;
    // TrueType (00 01 00 00) or OpenType CFF ("OTTO"): what FreeType opens without extra codecs.
    bool sfnt = (bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 0 && bytes[3] == 0) ||
                std::string(bytes.begin(), bytes.end()) == "OTTO";
    EXPECT_TRUE(sfnt) << font;
  }
}
