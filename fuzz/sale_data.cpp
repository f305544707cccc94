// The sale record (`saleData.json`): whatever it holds, the sales load, follow the clock
// and the level, and every shop row can be worked out; what is saved loads back the same.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "shop/sales.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plumora;
  fuzz::asFile(Sales::kFile, data, size);
  int64_t now = 1798000000;
  Sales sales(
      fuzz::files(), [&] { return now; }, [] { return int64_t{12}; });
  sales.load();
  const nlohmann::json loaded = sales.current().toJson();
  Sales again(
      fuzz::files(), [&] { return now; }, [] { return int64_t{12}; });
  again.load();
  if (again.current().toJson() != loaded) std::abort();
  const auto packs = coinPacks(100000, std::nullopt);
  auto check = [&] {
    for (int i = 1; i <= 5; ++i)
      for (const PackOffer& o : {sales.shopOffer(packs, i), sales.packOffer(packs, i)}) (void)o;
  };
  check();
  sales.markOld();
  now += Sales::kFirstSaleSeconds + 1;
  sales.checkSales(std::nullopt);
  check();
  return 0;
}
