// Remote data, update notices and machine files as the game fetches them.
#include "server_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace plumora::server::testing {
namespace {

// Requests content from a running server over HTTP and checks the status, headers, body and log
// lines that come back. One test reads the content folder made by the build; the others share a
// fixture that lays out a small tree in a scratch folder, with group overrides, machine files,
// links and a secret placed outside the content folder. Ordinary requests go through an HTTP
// client, while targets that must arrive exactly as spelled are sent raw. Records are kept in a
// scratch database in both setups.
ServerConfig configFor(const fs::path& content, const fs::path& db) {
  ServerConfig config;
  config.content = content;
  config.db = db;
  return config;
}

TEST(BuiltContent, EveryPlatformAndGroupHasAnEmptyTypeListAndNoNotice) {
  ScratchDir scratch;
  RunningServer server(configFor(PLUMORA_TEST_SERVER_CONTENT, scratch / "records.db"));
  auto client = server.client();
  for (const std::string platform : {"iOS", "Android"}) {
    for (const std::string group : {"A", "B"}) {
      SCOPED_TRACE(platform + " " + group);
      auto list = client.Get("/plumoraslots/get/" + platform + "/1.09/" + group + "/dataTypes.json?&a=1700000000");
      ASSERT_TRUE(list);
      EXPECT_EQ(list->status, 200);
      EXPECT_EQ(list->get_header_value("Content-Type"), "application/json; charset=utf-8");
      // With exceptions turned off, malformed JSON yields a discarded value, which is not an
      // object, so the next check fails cleanly instead of the parse throwing.
      const auto parsed = nlohmann::json::parse(list->body, nullptr, false);
      ASSERT_TRUE(parsed.is_object());
      EXPECT_EQ(parsed.at("dataTypes"), nlohmann::json::array());

      // Platform, version and group are joined without separators, as in updatesiOS1.09A.txt.
      auto notice = client.Get("/plumoraslots/get/updates" + platform + "1.09" + group + ".txt?a=1700000000");
      ASSERT_TRUE(notice);
      EXPECT_EQ(notice->status, 404);
      // The game reads a downloaded notice for "title="; an error page must not hold one.
      EXPECT_EQ(notice->body.find("title"), std::string::npos);
    }
  }
}

// A fresh content tree, log and server for each test. The members are built before the constructor
// body runs, so the server is already up when the files below are written.
class ContentRoutes : public ::testing::Test {
protected:
  ContentRoutes() {
    const fs::path get = content() / "plumoraslots" / "get";
    writeFile(get / "iOS/1.09/dataTypes.json", R"({"dataTypes":["products"]})");
    writeFile(get / "iOS/1.09/products.json", "platform products");
    // Group B gets files of its own and group A gets none, so the same request tests the override
    // with B and the fallback with A.
    writeFile(get / "iOS/1.09/B/dataTypes.json", R"({"dataTypes":[]})");
    writeFile(get / "iOS/1.09/B/products.json", "group B products");
    writeFile(get / "updatesiOS1.09.txt", "title=For all,content=x,link=https://example.invalid/");
    writeFile(get / "updatesiOS1.09B.txt", "title=For B,content=y,link=https://example.invalid/b");
    const fs::path machine = content() / "plumoraslots" / "machines" / "theHorror";
    // The explicit length of 16 keeps the zero bytes; built from the bare literal, the string
    // would stop after the first 8.
    writeFile(machine / "images/tiles/1.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    writeFile(machine / "images/tiles/1@2x.png", "png2x");
    writeFile(machine / "images/layout/cover.jpg", "jpeg");
    writeFile(machine / "music/spin.wav", "RIFFwav");
    writeFile(machine / "music/theme.mp3", "ID3mp3");
    writeFile(machine / "data.json", "{}");
    writeFile(machine / "notes.txt", "text");
    writeFile(machine / "model.bin", "bytes");
    // Lies beside the content folder, not in it, so a reply that holds this text has left the
    // folder.
    writeFile(scratch_ / "secret.txt", "SECRET");
    // Two links lead out of the content folder, one through a directory and one straight to a
    // file; the third, alias.png, stays inside and must still be served.
    fs::create_directory_symlink(scratch_.path(), machine / "escape");
    fs::create_symlink(scratch_ / "secret.txt", machine / "secret.png");
    fs::create_symlink(machine / "images/tiles/1.png", machine / "alias.png");
    // The file really exists, so refusing it has to come from its name and not from its absence.
    writeFile(machine / ".hidden.png", "hidden");
  }

  fs::path content() const { return scratch_ / "content"; }

  ScratchDir scratch_;
  LogLines log_;
  // Declared last because its initialiser uses scratch_ and log_; it is also destroyed first,
  // while both are still alive. The content folder is created here so that it exists before the
  // server starts.
  RunningServer server_{[this] {
    fs::create_directories(content());
    auto config = configFor(content(), scratch_ / "records.db");
    config.log = log_.sink();
    return config;
  }()};
};

TEST_F(ContentRoutes, GroupFilesFallBackToThePlatformDefaults) {
  struct Case {
    std::string path;
    int status;
    std::string body;
  };
  // The fallback goes from a group to its own platform and version and no further: Android and iOS
  // 1.10 have no files here and give 404, and so does remoteSale.json, which neither group A nor
  // the iOS defaults hold. The empty bodies in the 404 rows are not compared.
  const std::vector<Case> cases{
      {"/plumoraslots/get/iOS/1.09/A/dataTypes.json?&a=1", 200, R"({"dataTypes":["products"]})"},
      {"/plumoraslots/get/iOS/1.09/B/dataTypes.json?&a=1", 200, R"({"dataTypes":[]})"},
      {"/plumoraslots/get/iOS/1.09/A/products.json?&a=1", 200, "platform products"},
      {"/plumoraslots/get/iOS/1.09/B/products.json?&a=1", 200, "group B products"},
      {"/plumoraslots/get/iOS/1.09/A/remoteSale.json?&a=1", 404, ""},
      {"/plumoraslots/get/Android/1.09/A/dataTypes.json?&a=1", 404, ""},
      {"/plumoraslots/get/iOS/1.10/A/dataTypes.json?&a=1", 404, ""},
      {"/plumoraslots/get/updatesiOS1.09A.txt?a=1", 200, "title=For all,content=x,link=https://example.invalid/"},
      {"/plumoraslots/get/updatesiOS1.09B.txt?a=1", 200, "title=For B,content=y,link=https://example.invalid/b"},
      {"/plumoraslots/get/updatesAndroid1.09A.txt?a=1", 404, ""},
      {"/plumoraslots/get/iOS/1.09/", 404, ""},
      {"/plumoraslots/get/iOS/1.09/A", 404, ""},
  };
  auto client = server_.client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto reply = client.Get(c.path);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    if (c.status == 200) {
      EXPECT_EQ(reply->body, c.body);
      EXPECT_EQ(reply->get_header_value("Cache-Control"), "no-cache");
    }
  }
}

TEST_F(ContentRoutes, MachineFilesCarryTheirContentTypeAndCacheHeaders) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"images/tiles/1.png", "image/png"},
      {"images/tiles/1@2x.png", "image/png"},
      {"images/layout/cover.jpg", "image/jpeg"},
      {"music/spin.wav", "audio/wav"},
      {"music/theme.mp3", "audio/mpeg"},
      {"data.json", "application/json; charset=utf-8"},
      {"notes.txt", "text/plain; charset=utf-8"},
      {"model.bin", "application/octet-stream"},
      {"alias.png", "image/png"},  // a link that stays inside the content folder
  };
  const fs::path machine = content() / "plumoraslots/machines/theHorror";
  auto client = server_.client();
  for (const auto& [path, type] : cases) {
    SCOPED_TRACE(path);
    auto reply = client.Get("/plumoraslots/machines/theHorror/" + path);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), type);
    // Compared with the bytes on disk, so the zero bytes in 1.png must survive the transfer, and
    // alias.png must deliver the file it points to.
    EXPECT_EQ(reply->body, readFile(machine / path));
    EXPECT_EQ(reply->get_header_value("Cache-Control"), "public, max-age=86400");
    EXPECT_EQ(reply->get_header_value("X-Content-Type-Options"), "nosniff");
    // Checked for presence alone, since the value depends on when the fixture wrote the file.
    EXPECT_FALSE(reply->get_header_value("Last-Modified").empty());

    const std::string etag = reply->get_header_value("ETag");
    ASSERT_FALSE(etag.empty());
    // Repeats the request with the tag just received: the file has not changed, so the server must
    // answer 304 and send no body.
    auto again = client.Get("/plumoraslots/machines/theHorror/" + path, {{"If-None-Match", etag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
  }
}

TEST_F(ContentRoutes, FoldersAndUnknownPlacesAreNotFoundAndNeverListed) {
  for (const std::string path : {"/plumoraslots/machines/theHorror", "/plumoraslots/machines/theHorror/",
                                 "/plumoraslots/machines/theHorror/images", "/plumoraslots/machines/nobody/1.png",
                                 "/plumoraslots/", "/", "/plumoraslots/get", "/server-content/secret.txt"}) {
    SCOPED_TRACE(path);
    auto reply = server_.client().Get(path);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    // "images" is the name of a folder inside theHorror, so finding it in a reply would mean the
    // folder had been listed.
    EXPECT_EQ(reply->body.find("images"), std::string::npos);
  }
}

TEST_F(ContentRoutes, PathsOutOfTheContentFolderAreRefused) {
  // A target is refused with 400 for its spelling, plain or percent-encoded, even where it would
  // stay inside the tree, as with "/./" and "//". The last two are spelled normally but pass
  // through links that lead outside, which gives 403.
  const std::vector<std::pair<std::string, int>> cases{
      {"/plumoraslots/machines/theHorror/../../../secret.txt", 400},
      {"/plumoraslots/machines/../get/iOS/1.09/dataTypes.json", 400},
      {"/plumoraslots/machines/%2e%2e/%2e%2e/%2e%2e/secret.txt", 400},
      {"/plumoraslots/machines/theHorror%2f..%2f..%2f..%2fsecret.txt", 400},
      {"/plumoraslots/machines/%2E%2E%2F%2E%2E%2F%2E%2E%2Fsecret.txt", 400},
      {"/plumoraslots/machines/..%5c..%5c..%5csecret.txt", 400},
      {"/plumoraslots/machines/theHorror/./images/tiles/1.png", 400},
      {"/plumoraslots/machines/theHorror//images/tiles/1.png", 400},
      {"/plumoraslots/machines/theHorror/%00.png", 400},
      {"/plumoraslots/machines/theHorror/.hidden.png", 400},
      {"/plumoraslots/get/iOS/1.09/..%2f..%2f..%2f..%2fsecret.txt", 400},
      {"/plumoraslots/get/updates..%2f..%2fsecret.txt", 400},
      {"/plumoraslots/machines/theHorror/escape/secret.txt", 403},
      {"/plumoraslots/machines/theHorror/secret.png", 403},
  };
  for (const auto& [target, status] : cases) {
    SCOPED_TRACE(target);
    // Sent as raw text so that no client library can tidy the dots, slashes or escapes before the
    // server sees them.
    const std::string reply =
        rawRequest(server_.port(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // Makes the offset below valid: "HTTP/1.1 " is 9 characters long, so the status code starts at
    // index 9.
    ASSERT_EQ(reply.rfind("HTTP/1.1 ", 0), 0u) << reply;
    EXPECT_EQ(std::atoi(reply.c_str() + 9), status);
    EXPECT_EQ(reply.find("SECRET"), std::string::npos);
  }
}

TEST_F(ContentRoutes, EachRequestLogsOneLineWithoutItsQuery) {
  auto client = server_.client();
  ASSERT_TRUE(client.Get("/plumoraslots/get/iOS/1.09/A/dataTypes.json?&a=1234567"));
  ASSERT_TRUE(client.Get("/plumoraslots/machines/nobody/1.png"));
  // %0a decodes to a line break, which written as it is would split the log entry in two. The log
  // must show it as the four characters \x0a, and the refused request must be logged like the
  // others.
  EXPECT_EQ(rawGetStatus(server_.port(), "/plumoraslots/machines/a%0ab.png"), 400);

  const auto lines = log_.lines();
  // Stops the test here on a wrong count, because the checks below index the lines in the order
  // the requests were made.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("127.0.0.1 GET /plumoraslots/get/iOS/1.09/A/dataTypes.json 200 "), std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[0].find("1234567"), std::string::npos);
  EXPECT_NE(lines[1].find(" GET /plumoraslots/machines/nobody/1.png 404 "), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("/plumoraslots/machines/a\\x0ab.png 400"), std::string::npos) << lines[2];
  for (const auto& line : lines) EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace plumora::server::testing
