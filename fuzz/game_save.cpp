// The save record: whatever the file holds, it is taken up or refused, and what is taken
// up writes out as a record that reads back the same.
#include "fuzz/fuzz_support.h"
#include "model/game_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto json = plumora::fuzz::asRecord("gameSave.json", data, size);
  if (!json) return 0;
  const auto save = plumora::GameSave::fromJson(*json);
  if (!save) return 0;
  const nlohmann::json written = save->toJson();
  const auto again = plumora::GameSave::fromJson(nlohmann::json::parse(written.dump()));
  if (!again || again->toJson() != written) std::abort();
  return 0;
}
