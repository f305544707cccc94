// A data reply is bounded by what a data table can be: a well-formed table
// padded out to megabytes is refused like any reply that is not one, and the
// copy in use stays; a table of its normal size is taken.
#include <gtest/gtest.h>

#include <thread>

#include "app/remote_data.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/testing.h"
#include "tests/support/raw_server.h"

namespace plumora {
namespace {

using nlohmann::json;

TEST(RemoteDataReplies, ATablePaddedToMegabytesIsRefused) {
  const json table = {{"coins", json::array({{{"id", 1}, {"amount", 100000}, {"bonus", 100}, {"name", ""}}})}};
  struct Case {
    const char* what;
    size_t padding;
    bool taken;
  } cases[] = {{"a table of its usual size", 0, true}, {"the same table padded to 3 MB", 3 << 20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reply =
        json{{"dataName", "products"}, {"dataVersion", 2000}, {"products", table}, {"pad", std::string(c.padding, ' ')}}
            .dump();
    testsupport::RawServer server([&](const testsupport::RawRequest& req) {
      testsupport::RawReply r;
      r.body = req.path.ends_with("/dataTypes.json") ? R"({"dataTypes":["products"]})" : reply;
      if (req.path.find("/req/") != std::string::npos) r.body = "OK";
      return r;
    });
    eng::testing::TempDir docs;
    eng::Files files({}, docs.path());
    eng::Http http;
    const std::string url = server.url("/plumoraslots/"), platform = "iOS", version = "1.09";
    GameSave save;
    std::optional<json> products, sale;
    RemoteData remote({files, http, [] { return int64_t{1443870000}; }, url, platform, version, save, products, sale,
                       [] {}, [&](const std::string& type, double v) { save.get[type] = v; }});
    remote.requestDataTypes();
    for (int i = 0; i < 600 && (i < 2 || http.inFlight() > 0); ++i) {
      http.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server.count("/plumoraslots/get/iOS/1.09/" + save.group + "/products.json"), 1);
    EXPECT_EQ(products.has_value(), c.taken);
    EXPECT_EQ(files.exists("products.json"), c.taken);
    EXPECT_EQ(save.get.count("products"), c.taken ? 1u : 0u);
  }
}

}  // namespace
}  // namespace plumora
