// Parsing the update notice file and its address.
#include <gtest/gtest.h>

#include "app/update_notice.h"

namespace plumora {
namespace {

TEST(UpdateNotice, Parse) {
  // The trailing newline must not end up in the link, and the three known keys are also kept in
  // updateData, hence its size of 3.
  auto n = parseUpdateNotice("title=New machines!,content=Two new machines are waiting,link=https://example.com/up\n");
  EXPECT_EQ(n.updateTitle, "New machines!");
  EXPECT_EQ(n.updateContent, "Two new machines are waiting");
  EXPECT_EQ(n.updateLink, "https://example.com/up");
  EXPECT_EQ(n.updateData.size(), 3u);

  // "=" cuts a value, "," splits it into a second item.
  n = parseUpdateNotice("title=a=b=c,content=one, two,link=x");
  EXPECT_EQ(n.updateTitle, "a");
  EXPECT_EQ(n.updateContent, "one");
  EXPECT_EQ(n.updateData.count("two"), 0u);
  EXPECT_EQ(n.updateLink, "x");

  // Without a title the optional stays empty, while a key with no field of its own can still be
  // read from updateData.
  n = parseUpdateNotice("content=no title here,other=1");
  EXPECT_FALSE(n.updateTitle);
  EXPECT_EQ(n.updateData.at("other"), "1");

  EXPECT_FALSE(parseUpdateNotice("").updateTitle);
  // An error page served in place of the notice has no "=", so it yields no title.
  EXPECT_FALSE(parseUpdateNotice("<html>Not Found</html>").updateTitle);
}

TEST(UpdateNotice, ValuesAreCutToTheirLimitsAtACharacter) {
  const std::string euro = "\u20ac";  // three bytes
  std::string title;
  for (int i = 0; i < 1000; ++i) title += euro;
  const auto n = parseUpdateNotice("title=" + title + ",content=" + std::string(5000, 'c') +
                                   ",link=" + std::string(5000, 'l') + ",other=" + std::string(5000, 'o'));
  // Integer division rounds down to whole three-byte characters: a limit of 100 would keep 99
  // bytes, never a split character.
  EXPECT_EQ(n.updateTitle->size(), NoticeLimits::kTitleBytes / 3 * 3);
  EXPECT_EQ(*n.updateTitle, title.substr(0, n.updateTitle->size()));
  EXPECT_EQ(n.updateContent->size(), NoticeLimits::kContentBytes);
  EXPECT_EQ(n.updateLink->size(), NoticeLimits::kLinkBytes);
  // A key without a field of its own is cut to the link's limit.
  EXPECT_EQ(n.updateData.at("other").size(), NoticeLimits::kLinkBytes);
}

TEST(UpdateNotice, Address) {
  EXPECT_EQ(updateNoticePath("iOS", "1.09", "A", 1443870000), "get/updatesiOS1.09A.txt?a=1443870000");
}

}  // namespace
}  // namespace plumora
