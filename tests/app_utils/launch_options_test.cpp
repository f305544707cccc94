// The flags of plumora-slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/launch_options.h"

namespace plumora {
namespace {

// Puts the program's name in front, as in argv, where the parser expects it and does not read it
// as a flag. "/res" and "/docs" are the fallbacks for the resources and the data directory.
ParsedLaunch parse(std::vector<std::string> args) {
  args.insert(args.begin(), "plumora-slots");
  return parseLaunchOptions(args, "/res", "/docs");
}

TEST(LaunchOptions, EveryFlag) {
  const auto p = parse({"--headless",      "--realtime",  "--data-dir", "D",    "--resources",      "R",
                        "--settings",      "S.json",      "--run-ms",   "2300", "--screenshot-dir", "shots",
                        "--screenshot-at", "100,2200",    "--seed",     "42",   "--clock-start",    "1443870000",
                        "--device-model",  "Kindle Fire", "--script",   "x.txt"});
  ASSERT_TRUE(p.ok()) << p.error;
  const LaunchOptions& o = p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.realtime);
  EXPECT_EQ(o.dataDir, "D");
  EXPECT_EQ(o.resources, "R");
  EXPECT_EQ(o.settings, "S.json");
  EXPECT_EQ(o.runMs, 2300);
  EXPECT_EQ(o.screenshotDir, "shots");
  // The comma-separated moments become a list of numbers in the order given.
  EXPECT_EQ(o.screenshotAt, (std::vector<double>{100, 2200}));
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.clockStart, 1443870000);
  EXPECT_EQ(o.deviceModel, "Kindle Fire");
  EXPECT_EQ(o.script, "x.txt");
}

TEST(LaunchOptions, DefaultsAndInlineValues) {
  auto p = parse({});
  ASSERT_TRUE(p.ok());
  EXPECT_FALSE(p.options.headless);
  EXPECT_EQ(p.options.resources, "/res");
  EXPECT_EQ(p.options.dataDir, "/docs");
  // These two are optionals: a flag that was not given stays unset instead of taking some default
  // number or text.
  EXPECT_FALSE(p.options.runMs);
  EXPECT_FALSE(p.options.deviceModel);

  // A value may follow after "=" or as the next word. "-5" is taken as a value despite its dash,
  // and an empty device model counts as given, which differs from unset.
  p = parse({"--run-ms=50", "--clock-start", "-5", "--device-model="});
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.options.runMs, 50);
  EXPECT_EQ(p.options.clockStart, -5);
  EXPECT_EQ(p.options.deviceModel, "");
}

TEST(LaunchOptions, BadInputIsAnErrorNamingTheFlag) {
  // Each case pairs the arguments with a text the error must contain. A following word that begins
  // with "--" is not taken as a value, so "--run-ms --headless" reports a missing one, whereas
  // "-1" is taken and then refused. The broken screenshot list comes with its directory, so that
  // the list itself is what fails.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "unknown flag: --bogus"},
      {{"headless"}, "unknown flag: headless"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--run-ms", "--headless"}, "--run-ms needs a value"},
      {{"--run-ms", "soon"}, "bad value for --run-ms"},
      {{"--run-ms", "-1"}, "bad value for --run-ms"},
      {{"--seed", "1.5"}, "bad value for --seed"},
      {{"--screenshot-dir", "S", "--screenshot-at", "100,,200"}, "bad value for --screenshot-at"},
      {{"--screenshot-at", "100"}, "--screenshot-at needs --screenshot-dir"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--data-dir="}, "bad value for --data-dir"},
  };
  for (const auto& [args, message] : cases) {
    const auto p = parse(args);
    EXPECT_FALSE(p.ok()) << args[0];
    EXPECT_NE(p.error.find(message), std::string::npos) << p.error;
  }
}

TEST(LaunchOptions, DefaultDocumentsDirectory) {
  // The first directory wins when it is set. Empty and null both count as unset and fall back to
  // .local/share under the home directory.
  EXPECT_EQ(defaultDataDir("/x/data", "/home/p"), "/x/data/plumora-slots");
  EXPECT_EQ(defaultDataDir("", "/home/p"), "/home/p/.local/share/plumora-slots");
  EXPECT_EQ(defaultDataDir(nullptr, "/home/p"), "/home/p/.local/share/plumora-slots");
}

}  // namespace
}  // namespace plumora
