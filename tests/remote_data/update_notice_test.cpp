// The update notice served by the real plumora-server: what the alert shows
// for files that use "=" and "," inside values, no title, and a resume first.
#include <gtest/gtest.h>

#include "app/update_notice.h"
#include "engine/alert.h"
#include "engine/native.h"
#include "tests/remote_data/remote_support.h"

namespace plumora {
namespace {

using testing::Install;
using testing::Launch;
using testing::MakerServer;

// Follows an update notice from a file on the server's disk to the alert in a headless game. A row
// pairs the file's text with the title, message and opened URL expected from it, and the
// parameterised test serves that file, launches the game, lets its requests finish, then presses a
// button. Two further tests feed the parser directly and put a suspend and resume ahead of the
// reply.
struct NoticeCase {
  const char* name;
  std::string file;
  std::optional<std::string> title;  ///< nothing: no alert
  std::string message;
  std::string press;
  std::string opened;  ///< the URL the press opens ("" for none)
  size_t items;        ///< entries of `updateData`
};

// GoogleTest finds this overload by argument-dependent lookup and prints just the name; one row
// carries a 15 MB file that should stay out of its output.
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class ServedNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(ServedNotice, ShowsTitleAndMessageAsParsed) {
  const NoticeCase& c = GetParam();
  MakerServer server;
  // Has to be on disk before the launch that fetches it. The file name has no group letter, so the
  // notice reaches the game whichever group its save is in.
  testing::writeFile(server.noticeFile(), c.file);
  Install install;
  Launch launch(install, server.gameURL());
  launch.settle();
  // Checked ahead of the early return, so rows without an alert still prove what was parsed: 2
  // entries without a title, 0 for the huge file.
  EXPECT_EQ(launch.game->updateData.size(), c.items);
  auto& alerts = launch.engine.alerts();
  if (!c.title) {
    launch.driver.frames(10);
    EXPECT_FALSE(alerts.active());
    return;
  }
  ASSERT_TRUE(alerts.active());
  const auto alert = alerts.activeAlert();
  EXPECT_EQ(alert.title, *c.title);
  EXPECT_EQ(alert.message, c.message);
  EXPECT_EQ(alert.buttons, (std::vector<std::string>{"No thanks", "OK"}));
  ASSERT_TRUE(launch.driver.alert(c.press));
  EXPECT_FALSE(alerts.active());
  EXPECT_EQ(launch.engine.native().lastOpenedURL(), c.opened);
}

// Row names become part of the test names, so they must be unique and free of spaces and
// punctuation. In CommaSplitsAValue, "title=Spring, at last" gives "Spring"; the piece " at last"
// has no "=" and adds no entry, which leaves 3.
INSTANTIATE_TEST_SUITE_P(
    UpdateNotice, ServedNotice,
    ::testing::Values(
        NoticeCase{"EqualsCutsAValue",
                   "title=Version 1.10=beta,content=Two new machines=soon=now,link=https://example.invalid/app=1",
                   "Version 1.10", "Two new machines", "OK", "https://example.invalid/app", 3},
        NoticeCase{"CommaSplitsAValue",
                   "title=Spring, at last,content=Coins, coins and coins,link=https://example.invalid/sale\n", "Spring",
                   "Coins", "No thanks", "", 3},
        NoticeCase{"NoTitleShowsNothing", "content=Nothing to see,link=https://example.invalid/", std::nullopt, "", "",
                   "", 2},
        NoticeCase{"LongValuesAreCut",
                   [] {
                     std::string title;
                     for (int i = 0; i < 300; ++i) title += "\u00e9";
                     return "title=" + title + ",content=" + std::string(3000, 'c') + ",link=https://example.invalid/";
                   }(),
                   [] {
                     std::string title;
                     for (size_t i = 0; i < NoticeLimits::kTitleBytes / 2; ++i) title += "\u00e9";
                     return title;
                   }(),
                   std::string(NoticeLimits::kContentBytes, 'c'), "No thanks", "", 3},
        NoticeCase{"AHugeFileShowsNothing", "title=" + std::string(15 << 20, 't'), std::nullopt, "", "", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateNotice, KeysAndValuesKeepTheirSpacesAndLoseOnlyLineBreaks) {
  const auto n = parseUpdateNotice("title= Big news ,\r\n content=x\r\n");
  EXPECT_EQ(n.updateTitle, " Big news ");
  EXPECT_FALSE(n.updateContent) << "\" content\" is another key";
  EXPECT_EQ(n.updateData.at(" content"), "x");
}

TEST(UpdateNotice, ArrivingAfterAResumeIsNotShown) {
  MakerServer server;
  testing::writeFile(server.noticeFile(), "title=Version 1.10,content=Two new machines,link=https://example.invalid/");
  Install install;
  Launch launch(install, server.gameURL());
  launch.engine.runtime().dispatchSystem(eng::SystemEventType::applicationSuspend);
  launch.engine.runtime().dispatchSystem(eng::SystemEventType::applicationResume);
  launch.settle();
  // Shows that the notice did arrive and was parsed, so the missing alert below can't be put down
  // to a failed download.
  EXPECT_EQ(launch.game->updateTitle, "Version 1.10") << "read, but not shown";
  launch.driver.frames(10);
  EXPECT_FALSE(launch.engine.alerts().active());
}

}  // namespace
}  // namespace plumora
