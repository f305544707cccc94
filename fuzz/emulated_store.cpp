// The emulated store's own file (`emulatedStore.json`): whatever it holds, the store sets
// up, reports what is unfinished, restores, and sells, consumes and finishes one more.
#include <cstdlib>

#include "engine/engine.h"
#include "engine/testing.h"
#include "engine/timer.h"
#include "fuzz/fuzz_support.h"
#include "platform/emulated_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plumora;
  static eng::Engine* engine = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return new eng::Engine(eng::testing::headlessConfig(fuzz::scratchDir(), fuzz::scratchDir()));
  }();
  // One frame: the timers due fire (reports, the product list).
  auto frame = [] {
    engine->clock().advance(1);
    engine->timers().update();
  };
  fuzz::asFile(EmulatedStoreConfig::kFile, data, size);
  EmulatedStoreConfig config;
  config.productsMs = 0;
  config.reportMs = 0;
  EmulatedStore store(engine->timers(), fuzz::files(), engine->alerts(), config);
  std::vector<PurchaseResult> reported;
  store.setListener([&](const PurchaseResult& r) { reported.push_back(r); });
  store.restore();
  const std::string pack = "co.quenfield.plumoraslots.03";
  store.reload({pack});
  frame();
  frame();
  store.purchase(pack, 2000000);
  if (!store.answer(SheetAnswer::buy)) std::abort();
  const auto open = store.unfinished();
  if (open.empty()) std::abort();
  store.consume(open.back());
  store.finish(open.back());
  for (const auto& id : store.unfinished()) store.finish(id);
  frame();
  return 0;
}
