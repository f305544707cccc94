// The settings: shipped file and built-in defaults agree, overrides are per key,
// and mistakes stop the start with a message that names the key but no secret.
#include <gtest/gtest.h>

#include <fstream>

#include "app/settings.h"
#include "engine/files.h"
#include "tests/shell/shell_support.h"

namespace plumora {
namespace {

using testing::ScratchDir;

// Checks how settings are put together from three layers, built-in defaults, then the shipped
// file, then a named override file, and how a bad layer is refused. Most tests write small JSON
// files into scratch directories, call Settings::load and look at the merged values or at the text
// of the SettingsError. The last test runs the built program to see that such an error becomes an
// exit code and a line on stderr.
nlohmann::json shippedFile() {
  std::ifstream in(std::string(PLUMORA_SOURCE_DIR) + "/app/settings.json");
  return nlohmann::json::parse(in);
}

TEST(Settings, ShippedFileHoldsEveryDefault) {
  // Whole documents are compared, so a key added or changed in one place has to be changed in the
  // other too.
  EXPECT_EQ(shippedFile(), Settings::defaults());
  const Settings s;
  EXPECT_EQ(s.gameName, "Plumora Slots");
  EXPECT_EQ(s.gameVersion, "1.09");
  EXPECT_EQ(s.bundleID, "co.quenfield.plumoraslots");
  // The identifiers are checked by length, which catches a truncated one without repeating its
  // value here.
  EXPECT_EQ(s.appID.size(), 10u);
  EXPECT_EQ(s.fbAppID.size(), 15u);
  EXPECT_TRUE(s.gameURL.ends_with("/plumoraslots/"));
  EXPECT_EQ(s.text("analyticsGameKey").size(), 32u);
  EXPECT_EQ(s.text("analyticsSecretKey").size(), 40u);
  EXPECT_EQ(s.text("pushAppID").size(), 36u);
  EXPECT_EQ(s.text("googleSenderID").size(), 12u);
}

TEST(Settings, OverrideFileChangesOnlyItsKeys) {
  ScratchDir res, docs, other;
  std::ofstream(res / "settings.json") << R"({"gameURL": "http://127.0.0.1:9/plumoraslots/", "appID": "1111111111"})";
  std::ofstream(other / "mine.json") << R"({"appID": "2222222222"})";
  eng::Files files(res.path(), docs.path());

  // Both files set appID and the override wins; gameURL comes from the shipped file alone, and
  // fbAppID, set in neither, from the defaults.
  const Settings s = Settings::load(files, (other / "mine.json").string());
  EXPECT_EQ(s.appID, "2222222222");
  EXPECT_EQ(s.gameURL, "http://127.0.0.1:9/plumoraslots/");
  EXPECT_EQ(s.fbAppID, Settings().fbAppID);

  // No shipped file at all: the built-in defaults.
  ScratchDir bare;
  eng::Files none(bare.path(), docs.path());
  EXPECT_EQ(Settings::load(none, "").values, Settings::defaults());
}

TEST(Settings, MistakesAreClearErrors) {
  struct Case {
    const char* text;
    const char* mentions;
  } cases[] = {
      {R"({"gameUrl": "http://x/"})", "unknown setting \"gameUrl\""},
      {R"({"appID": 1049370215})", "\"appID\" must be a string"},
      {R"({"analyticsSecretKey": 5})", "\"analyticsSecretKey\" must be a string"},
      {R"({"emulatedStoreMissing": [".piggy", 3]})", "\"emulatedStoreMissing\" must be a list of strings"},
      {R"(["gameURL"])", "one JSON object"},
      {R"({"gameURL": )", "not valid JSON"},
  };
  ScratchDir res, docs;
  eng::Files files(res.path(), docs.path());
  for (const auto& c : cases) {
    // The name differs from settings.json, so the text is not also picked up as the shipped file
    // of `res`. Truncating leaves nothing of the previous case behind.
    std::ofstream(res / "override.json", std::ios::trunc) << c.text;
    try {
      Settings::load(files, (res / "override.json").string());
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
  // A missing shipped file is accepted, but an override that was asked for by name must exist.
  EXPECT_THROW(Settings::load(files, (res / "missing.json").string()), SettingsError);

  // A wrongly typed secret is named, its value never shown.
  try {
    Settings::fromJson({{"analyticsSecretKey", {{"leak", "s3cr3t-value"}}}});
    ADD_FAILURE();
  } catch (const SettingsError& e) {
    EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos);
  }
}

#ifdef PLUMORA_GAME_BIN
TEST(Settings, ProgramStopsWithExitCode2OnABadSettingsFile) {
  ScratchDir dir;
  std::ofstream(dir / "bad.json") << R"({"noSuchSetting": true})";
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + PLUMORA_GAME_BIN +
                          " --headless --run-ms 100 --data-dir " + (dir / "docs").string() + " --settings " +
                          (dir / "bad.json").string() + " 2>" + (dir / "err.txt").string();
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, and WEXITSTATUS has a meaning only if the program exited
  // normally rather than by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream err(dir / "err.txt");
  const std::string text((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(text.find("noSuchSetting"), std::string::npos) << text;
}
#endif

}  // namespace
}  // namespace plumora
