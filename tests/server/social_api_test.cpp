// The social API stand-in: profile and friends only for a valid token.
#include "server_test_support.h"

#include "server/social_api.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace plumora::server::testing {
namespace {

using nlohmann::json;

// The fixture below fills tokenSha256 with this same function, so only a fixed expected value can
// show that it yields SHA-256 in lower-case hex.
TEST(SocialTokens, DigestIsSha256InHex) {
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Member order matters: the configuration of server_ uses scratch_ and log_, so both must exist
// first. Destruction runs backwards, so the server thread is joined before the log it writes to
// and the folder it works in go away.
class SocialApi : public ::testing::Test {
protected:
  ScratchDir scratch_;
  LogLines log_;
  // The lambda is called on the spot, so the content folder and social.json exist before the
  // RunningServer constructor binds and starts its thread.
  RunningServer server_{[this] {
    fs::create_directories(scratch_ / "content");
    // Ada lists two friends, of whom only 100002 has an account here. Bo has no friends and only a
    // name, which covers the optional fields.
    const json accounts{{"accounts",
                         {{{"tokenSha256", sha256Hex("token-ada")},
                           {"id", "100001"},
                           {"name", "Ada Quill"},
                           {"first_name", "Ada"},
                           {"last_name", "Quill"},
                           {"email", "ada@example.invalid"},
                           {"friends", {"100002", "100009"}}},
                          {{"tokenSha256", sha256Hex("token-bo")}, {"id", "100002"}, {"name", "Bo Finch"}}}}};
    writeFile(scratch_ / "social.json", accounts.dump());
    ServerConfig config;
    config.content = scratch_ / "content";
    config.db = scratch_ / "records.db";
    config.socialAccounts = scratch_ / "social.json";
    config.log = log_.sink();
    return config;
  }()};
};

TEST_F(SocialApi, ProfileAndFriendsNeedAValidToken) {
  auto client = server_.client();
  auto profile = client.Get("/social/me?fields=id,name,first_name,last_name,email&access_token=token-ada");
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->status, 200);
  // Whole objects are compared, so an extra member such as friends or tokenSha256 would fail the
  // test as surely as a missing one.
  EXPECT_EQ(json::parse(profile->body), (json{{"id", "100001"},
                                              {"name", "Ada Quill"},
                                              {"first_name", "Ada"},
                                              {"last_name", "Quill"},
                                              {"email", "ada@example.invalid"}}));

  // The token may also come in the Authorization header. Bo's missing names and email must be left
  // out, not sent as null or empty.
  auto brief = client.Get("/social/me", {{"Authorization", "Bearer token-bo"}});
  ASSERT_TRUE(brief);
  EXPECT_EQ(json::parse(brief->body), (json{{"id", "100002"}, {"name", "Bo Finch"}}));

  auto friends = client.Get("/social/v2.4/me/friends/?access_token=token-ada");
  ASSERT_TRUE(friends);
  EXPECT_EQ(friends->status, 200);
  // Friend 100009 has no account, yet stays in the list with an empty name.
  EXPECT_EQ(json::parse(friends->body),
            (json{{"data", {{{"id", "100002"}, {"name", "Bo Finch"}}, {{"id", "100009"}, {"name", ""}}}}}));
  auto none = client.Get("/social/v2.4/me/friends/?access_token=token-bo");
  EXPECT_EQ(json::parse(none->body), (json{{"data", json::array()}}));

  // No token, an empty one, a token cut by one letter and one in capitals: only an exact match
  // counts.
  for (const std::string path : {"/social/me", "/social/me?access_token=", "/social/me?access_token=token-ad",
                                 "/social/v2.4/me/friends/?access_token=TOKEN-ADA"}) {
    SCOPED_TRACE(path);
    auto refused = client.Get(path);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(json::parse(refused->body).at("error").at("code"), 190);
  }
  // The tokens travelled in query strings, so a log line that repeats the full request target
  // would fail here.
  for (const auto& line : log_.lines()) EXPECT_EQ(line.find("token-"), std::string::npos) << line;
}

TEST_F(SocialApi, AnIssuedTokenReachesOnlyItsOwnAccount) {
  auto client = server_.client();
  auto issued = client.Post("/social/oauth/access_token", R"({"account":"100002"})", "application/json");
  ASSERT_TRUE(issued);
  ASSERT_EQ(issued->status, 200);
  const std::string token = json::parse(issued->body).at("access_token");
  EXPECT_EQ(token.size(), 64u);
  auto again = client.Post("/social/oauth/access_token", R"({"account":"100002"})", "application/json");
  EXPECT_NE(json::parse(again->body).at("access_token"), token) << "every login gets its own token";

  // This is the first of the two tokens, so a second login must not cancel an earlier one.
  auto profile = client.Get("/social/me?fields=id&access_token=" + token);
  ASSERT_TRUE(profile);
  EXPECT_EQ(json::parse(profile->body), (json{{"id", "100002"}}));
  std::string forged = token;
  // The replacement always differs from the original character: 'a' becomes 'b', anything else
  // becomes 'a'. The length stays 64, so the refusal cannot be due to the size.
  forged[0] = forged[0] == 'a' ? 'b' : 'a';
  EXPECT_EQ(client.Get("/social/me?access_token=" + forged)->status, 401);

  // An unknown id, an id that is a number, JSON that is no object, text that is no JSON and an
  // empty body must each give 400.
  for (const std::string body : {R"({"account":"100077"})", R"({"account":7})", "[]", "not json", ""}) {
    SCOPED_TRACE(body);
    auto refused = client.Post("/social/oauth/access_token", body, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
  }
  EXPECT_EQ(client.Get("/social/oauth/access_token")->status, 405);
  for (const auto& line : log_.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

// socialAccounts stays unset here. The answer must be 404, not the 401 that a bad token gets when
// the API is on.
TEST(SocialApiOff, WithoutAccountsThereIsNoSocialApi) {
  ScratchDir scratch;
  fs::create_directories(scratch / "content");
  ServerConfig config;
  config.content = scratch / "content";
  config.db = scratch / "records.db";
  RunningServer server(config);
  auto reply = server.client().Get("/social/me?access_token=x");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 404);
}

}  // namespace
}  // namespace plumora::server::testing
