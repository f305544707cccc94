// The save record: whatever the file holds, it is taken up or refused, and what is taken
// up writes out as a record that reads back the same. Nesting past the limit is refused.
#include "model/game_save.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto json = plumora::fuzz::asRecord("gameSave.json", data, size);
  // A document nested deeper than the limit is refused before it becomes a tree.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (json && eng::Files::jsonDepth(text) > eng::kMaxJsonDepth) std::abort();
  if (!json) return 0;
  const auto save = plumora::GameSave::fromJson(*json);
  if (!save) return 0;
  const nlohmann::json written = save->toJson();
  const auto again = plumora::GameSave::fromJson(nlohmann::json::parse(written.dump()));
  if (!again || again->toJson() != written) std::abort();
  return 0;
}
