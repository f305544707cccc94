// Script files (--script): any text parses into steps or is refused with a line's error.
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "engine/script.h"
#include "engine/testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::Engine* engine = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return new eng::Engine(eng::testing::headlessConfig("/tmp", "/tmp"));
  }();
  eng::ScriptRunner runner(*engine);
  const bool ok = runner.parse(std::string(reinterpret_cast<const char*>(data), size));
  if (!ok && runner.error().empty()) std::abort();
  return 0;
}
