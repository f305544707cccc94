/*
 * Feeds small text scripts to the runner and checks what they do to a live engine and how they
 * fail. A script is parsed first and run afterwards: malformed lines are refused by parse, while a
 * missing object or alert shows only in the result of run. Effects are read back through
 * listeners, the dumped object tree and the image files written.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/script.h"
#include "engine/testing.h"

namespace {

using eng::testing::TestEngine;

TEST(Script, RunsStepsAndFailsClearlyOnAMissingObject) {
  TestEngine t;
  auto b = t->display().newRect(nullptr, 100, 100, 80, 40);
  b->name = "level up:collect";
  int taps = 0;
  b->addTapListener([&](eng::TapEvent&) {
    ++taps;
    return true;
  });
  std::string answer;
  t->alerts().showAlert("WARNING", "You will lose your free spins if you exit this game!", {"OK", "Cancel"},
                        [&](const eng::AlertEvent& e) { answer = e.label + std::to_string(e.index); });
  eng::ScriptRunner run(*t);
  const std::string dump = t.docs.file("tree.json");
  ASSERT_TRUE(
      run.parse("# a comment\n"
                "wait 100\n"
                "alert Cancel\n"
                "tap level up:collect\n"
                "tap 100 100\n"
                "dump " +
                dump +
                "\n"
                "tap spinButton\n"
                "tap 100 100\n"));
  const eng::ScriptResult r = run.run();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.exitCode(), 1);
  EXPECT_NE(r.error.find("line 7"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("spinButton"), std::string::npos) << r.error;
  // Button indexes start at 1, so Cancel, the second label, gives 2.
  EXPECT_EQ(answer, "Cancel2");
  EXPECT_EQ(taps, 2) << "stopped at the failing step: the tap after it never came";

  std::ifstream in(dump);
  const auto j = nlohmann::json::parse(in);
  // Without this flag the checks inside the walk would pass silently if the object were not in the
  // dump.
  bool found = false;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
    if (n.value("name", "") == "level up:collect") {
      found = true;
      EXPECT_EQ(n["type"], "rect");
      // The rect is placed by its centre: 100 - 80 / 2 = 60.
      EXPECT_DOUBLE_EQ(n["bounds"]["xMin"].get<double>(), 60);
      EXPECT_EQ(n["isVisible"], true);
      EXPECT_DOUBLE_EQ(n["alpha"].get<double>(), 1);
    }
    for (const auto& c : n.value("children", nlohmann::json::array())) walk(c);
  };
  walk(j);
  EXPECT_TRUE(found);
}

TEST(Script, RejectsMalformedLinesAndAnswersOnlyOpenAlerts) {
  TestEngine t;
  eng::ScriptRunner run(*t);
  EXPECT_FALSE(run.parse("wait soon\n"));
  EXPECT_NE(run.error().find("line 1"), std::string::npos);
  EXPECT_FALSE(run.parse("wait 10\nfly away\n"));
  EXPECT_NE(run.error().find("line 2"), std::string::npos);
  ASSERT_TRUE(run.parse("drag coin Group -120 0\n"));
  // The name may contain spaces: the last two words are the numbers and the rest is the name. As
  // step 0 it also shows that the valid "wait 10" of the refused script was not kept.
  EXPECT_EQ(run.steps()[0].arg, "coin Group");
  EXPECT_DOUBLE_EQ(run.steps()[0].a, -120);

  ASSERT_TRUE(run.parse("alert OK\n"));
  auto r = run.run();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("no alert"), std::string::npos);
  t->alerts().showAlert("Facebook", "You are now logged out.", {"OK"});
  ASSERT_TRUE(run.parse("alert Later\n"));
  r = run.run();
  EXPECT_FALSE(r.ok);
  // The error names the button that is on offer, not just the one asked for.
  EXPECT_NE(r.error.find("\"OK\""), std::string::npos) << r.error;
  // Alert buttons are ordinary named objects too.
  EXPECT_TRUE(t.driver.tap("alert:OK").ok);
  EXPECT_FALSE(t->alerts().active());
}

TEST(Script, ShotsAndAutomaticScreenshotsAreWritten) {
  eng::testing::TempDir shots("plumora-shots");
  eng::EngineConfig cfg = eng::testing::headlessConfig("", "");
  cfg.screenshotDir = shots.path();
  // Deliberately out of order; the 200 ms wait passes both times, and each picture is named after
  // its time.
  cfg.screenshotAtMs = {100, 50};
  TestEngine t(cfg);
  eng::ScriptRunner run(*t);
  ASSERT_TRUE(run.parse("wait 200\nshot after\n"));
  EXPECT_TRUE(run.run().ok);
  EXPECT_TRUE(std::filesystem::exists(shots.file("50.png")));
  EXPECT_TRUE(std::filesystem::exists(shots.file("100.png")));
  EXPECT_TRUE(std::filesystem::exists(shots.file("after.png")));
}

}  // namespace
