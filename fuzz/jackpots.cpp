// The jackpot file: each entry is taken up or refused, and one taken up writes out as an
// entry that reads back the same.
#include "slots/jackpots.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto json = plumora::fuzz::asRecord("jackpotData.json", data, size);
  if (!json || !json->is_array()) return 0;
  for (const auto& item : *json)
    if (const auto entry = plumora::JackpotEntry::fromJson(item))
      if (plumora::JackpotEntry::fromJson(nlohmann::json::parse(entry->toJson().dump())) != entry) std::abort();
  return 0;
}
