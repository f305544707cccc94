// The timed sale as downloaded (`remoteSale.json`): taken up or passed over by the sales,
// and every shop row under it can be worked out.
#include <cstdlib>

#include "app/remote_data.h"
#include "fuzz/fuzz_support.h"
#include "shop/sales.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plumora;
  fuzz::asFile("remoteSale.json", data, size);
  const auto sale = fuzz::files().readJson("remoteSale.json", eng::BaseDir::documents, RemoteData::kMaxReplyBytes);
  int64_t now = 1798000000;
  static const auto packs = coinPacks(100000, std::nullopt);
  fuzz::files().remove(Sales::kFile);
  Sales sales(
      fuzz::files(), [&] { return now; }, [] { return int64_t{12}; });
  sales.load();
  sales.checkSales(sale);
  for (int i = 1; i <= 5; ++i)
    for (const PackOffer& o : {sales.shopOffer(packs, i), sales.packOffer(packs, i)}) (void)o;
  return 0;
}
