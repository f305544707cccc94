// The settings files: the bytes as the shipped settings.json and as a --settings override.
// Each loads or stops with a SettingsError, and loaded values read as the game reads them.
#include <cstdlib>

#include "app/settings.h"
#include "fuzz/fuzz_support.h"

namespace {

// What the game takes from the values when it builds its modules.
void readAsTheGameDoes(const plumora::Settings& s) {
  for (const auto& [key, value] : plumora::Settings::defaults().items()) {
    if (value.is_string()) (void)s.text(key);
    if (value.is_boolean()) (void)s.flag(key);
    if (value.is_number()) (void)s.values.at(key).get<double>();
  }
  (void)s.values.value("emulatedStoreProductsMs", 1000.0);
  (void)s.values.value("emulatedStoreMissing", std::vector<std::string>{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plumora;
  static const eng::Files shipped(fuzz::scratchDir() + "/res", fuzz::scratchDir() + "/docs");
  static const eng::Files bare(fuzz::scratchDir() + "/none", fuzz::scratchDir() + "/docs");
  std::filesystem::create_directories(shipped.resourceDir());
  const auto file = shipped.path("settings.json", eng::BaseDir::resources);
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  for (const auto& [files, override] : {std::pair{&shipped, std::string()}, std::pair{&bare, file.string()}}) {
    try {
      readAsTheGameDoes(Settings::load(*files, override));
    } catch (const SettingsError& e) {
      if (std::string(e.what()).empty()) std::abort();
    }
  }
  return 0;
}
