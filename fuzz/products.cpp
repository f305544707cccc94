// The coin pack catalogue (`products.json`, the server's copy): read as the game reads the
// copy, it gives five packs, and every shop row and coin offer of them can be worked out.
#include <cstdlib>

#include "app/remote_data.h"
#include "fuzz/fuzz_support.h"
#include "shop/sales.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plumora;
  fuzz::asFile("products.json", data, size);
  const auto catalogue = fuzz::files().readJson("products.json", eng::BaseDir::documents, RemoteData::kMaxReplyBytes);
  const auto packs = coinPacks(100000, catalogue);
  if (packs.size() != 5) std::abort();
  static Sales sales = [] {
    Sales s(
        fuzz::files(), [] { return int64_t{1798000000}; }, [] { return int64_t{12}; });
    s.load();
    return s;
  }();
  for (int i = 1; i <= 5; ++i) {
    for (const PackOffer& o : {sales.shopOffer(packs, i), sales.packOffer(packs, i)}) (void)o;
  }
  return 0;
}
