// The timers' record, taken up at a fixed time: it reads back the same once written.
#include "model/timer_data.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto json = plumora::fuzz::asRecord("timerData.json", data, size);
  if (!json) return 0;
  constexpr int64_t now = 1798000000;
  const nlohmann::json written = plumora::TimerData::fromJson(*json, now).toJson();
  if (plumora::TimerData::fromJson(nlohmann::json::parse(written.dump()), now).toJson() != written) std::abort();
  return 0;
}
