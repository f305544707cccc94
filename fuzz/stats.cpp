// A statistics file: loaded, read, added to and saved whatever it holds.
#include "app/stats.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plumora::fuzz::asRecord("stats.json", data, size);
  plumora::Stats stats(plumora::fuzz::files(), "stats.json", false);
  stats.load();
  (void)stats.get("spins");
  stats.add("spins", 1, "dynamic");
  stats.add("average", 1, "average", {std::nullopt, std::nullopt, 2.5});
  if (!stats.get("spins")) std::abort();
  return 0;
}
