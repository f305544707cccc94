// The server's replies to the data type list and to a data request: any body is taken up
// or refused, a table taken up is stored and put into use, and nothing waits on the network.
#include <cstdlib>

#include "app/remote_data.h"
#include "engine/files.h"
#include "fuzz/fuzz_support.h"
#include "shop/sales.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plumora;
  static eng::Http http;
  static const std::string url = "http://127.0.0.1:9/plumoraslots/", platform = "iOS", version = "1.09";
  GameSave save;
  save.deviceID = "fuzz-device";
  std::optional<nlohmann::json> products, remoteSale;
  int saves = 0;
  RemoteData remote(RemoteDataHost{fuzz::files(), http, [] { return int64_t{1798000000}; }, url, platform, version,
                                   save, products, remoteSale, [&] { ++saves; },
                                   [&](const std::string& type, double v) { save.get[type] = v; }});
  eng::HttpResult reply;
  reply.ok = reply.complete = true;
  reply.status = 200;
  reply.body.assign(reinterpret_cast<const char*>(data), size);
  remote.onDataTypes(reply);
  remote.onData(reply);
  // A table put into use is what the shop reads next.
  if (products) (void)coinPacks(100000, products);
  for (const char* type : RemoteData::kTypes) fuzz::files().remove(RemoteData::fileOf(type));
  return 0;
}
