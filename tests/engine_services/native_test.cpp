/*
 * Runs Native against temporary folders and a fixed clock, and checks what it records or writes in
 * place of real device actions. Opened addresses and rating requests are read back from its lists,
 * while mail is read back as files in the outbox folder under documents. The mail test depends on
 * order, since each message's folder name follows from those already made.
 */
#include "engine/native.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/files.h"
#include "tests/engine_services/temp_dir.h"

namespace eng {
namespace {

using testing::TempDir;

class NativeTest : public ::testing::Test {
protected:
  // Declaration order matters: Files takes the paths of both folders and Native takes files, so
  // each must exist before the next, and they are destroyed in reverse.
  TempDir res, docs;
  Files files{res.path(), docs.path()};
  int64_t now = 1700000000;
  // The clock reads the fixture's field at each call, so a test could move time by assigning now.
  Native native{files, [this] { return now; }};
};

TEST_F(NativeTest, OnlyWebAddressesOpen) {
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://example.com/plumora", true},
      {"http://127.0.0.1:8080/get/updates.txt", true},
      {"HTTPS://example.com", true},
      {"mailto:support@example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"itms-apps://itunes.apple.com/app/id1", false},
      {"http://", false},
      {"https:///path", false},
      {"http://a b", false},
      {"http://a\nb", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string before = native.lastOpenedURL();
    EXPECT_EQ(native.openURL(c.url), c.opens);
    // A refused address must leave the last opened one as it was, not clear it.
    EXPECT_EQ(native.lastOpenedURL(), c.opens ? c.url : before);
  }
  EXPECT_EQ(native.openedURLs().size(), 3u);
}

TEST_F(NativeTest, MailGoesToTheOutboxWithCopiesOfItsAttachments) {
  // Only two of the three attachments named below are written; gameStatsPrivate.json stays absent
  // to exercise the missing case, which must not stop the mail.
  ASSERT_TRUE(files.writeText("gameStats.json", R"({"Visits":1})"));
  ASSERT_TRUE(files.makeDirs("mail"));
  ASSERT_TRUE(files.writeText("mail/gameSave.json", R"({"coins":5})"));
  MailDef mail{.to = {"support@example.com"},
               .subject = "Plumora Slots Feedback\nBcc: everyone@example.com",
               .body = "<i>Version: 1.09A</i><br/>",
               .isBodyHtml = true,
               .attachments = {{"mail/gameSave.json", BaseDir::documents, "application/json"},
                               {"gameStats.json", BaseDir::documents, "application/json"},
                               {"gameStatsPrivate.json", BaseDir::documents, "application/json"}}};
  auto folder = native.composeMail(mail);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->parent_path(), docs / "outbox");
  // The name is the clock's seconds, a dash and a number that starts at 1.
  EXPECT_EQ(folder->filename(), "1700000000-1");
  // The copy keeps only the file name, so mail/gameSave.json loses its folder.
  EXPECT_EQ(files.readText("outbox/1700000000-1/gameSave.json"), R"({"coins":5})");
  EXPECT_EQ(files.readText("outbox/1700000000-1/gameStats.json"), R"({"Visits":1})");
  EXPECT_FALSE(files.exists("outbox/1700000000-1/gameStatsPrivate.json"));

  auto text = files.readText("outbox/1700000000-1/message.txt");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("To: support@example.com\n"), std::string::npos);
  EXPECT_NE(text->find("Subject: Plumora Slots Feedback Bcc: everyone@example.com\n"), std::string::npos)
      << "a line break in the subject must not start a header";
  EXPECT_EQ(text->find("\nBcc:"), std::string::npos);
  EXPECT_NE(text->find("Content-Type: text/html"), std::string::npos);
  EXPECT_NE(text->find("Attachment: gameSave.json (application/json)\n"), std::string::npos);
  EXPECT_NE(text->find("Missing-Attachment: gameStatsPrivate.json"), std::string::npos);
  // The blank line separates headers from body, and the body must end the file unchanged, markup
  // included.
  EXPECT_TRUE(text->ends_with("\n\n<i>Version: 1.09A</i><br/>"));

  // Two mails in the same second, or a second run's counter, never share a folder.
  auto second = native.composeMail({.to = {"a@example.com"}, .subject = "again"});
  ASSERT_TRUE(second);
  EXPECT_EQ(second->filename(), "1700000000-2");
  // A new Native has no memory of the first one's mails, yet -1 and -2 are already on disk, so its
  // first mail must get -3.
  Native nextRun{files, [this] { return now; }};
  auto third = nextRun.composeMail({.subject = "next run"});
  ASSERT_TRUE(third);
  EXPECT_EQ(third->filename(), "1700000000-3");
  // The third mail was sent through nextRun, so this object still counts two.
  EXPECT_EQ(native.sentMail().size(), 2u);
}

TEST_F(NativeTest, StoreRatingRequestsAreRecorded) {
  EXPECT_TRUE(native.ratingRequests().empty());
  native.requestStoreRating({.iOSAppId = "1234567890", .supportedAndroidStores = {"google"}});
  ASSERT_EQ(native.ratingRequests().size(), 1u);
  EXPECT_EQ(native.ratingRequests()[0].iOSAppId, "1234567890");
  EXPECT_EQ(native.ratingRequests()[0].supportedAndroidStores, std::vector<std::string>{"google"});
}

}  // namespace
}  // namespace eng
