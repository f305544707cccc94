// The player settings record: whatever the file holds, it reads into settings within their
// ranges, and what is written reads back the same. Nesting past the limit is refused.
#include <algorithm>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "model/player_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using plumora::PlayerSettings;
  const auto json = plumora::fuzz::asRecord(plumora::PlayerSettingsModel::kFile, data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (json && eng::Files::jsonDepth(text) > eng::kMaxJsonDepth) std::abort();
  if (!json) return 0;
  const PlayerSettings s = PlayerSettings::fromJson(*json);
  if (s.effectsVolume < 0 || s.effectsVolume > 1 || s.musicVolume < 0 || s.musicVolume > 1) std::abort();
  if (std::ranges::find(PlayerSettings::kReminderChoices, s.reminderMinutes) ==
      std::end(PlayerSettings::kReminderChoices))
    std::abort();
  if (s.window.known && (s.window.w < 1 || s.window.h < 1)) std::abort();
  const nlohmann::json written = s.toJson();
  const PlayerSettings again = PlayerSettings::fromJson(nlohmann::json::parse(written.dump()));
  if (!again.same(s) || again.toJson() != written) std::abort();
  return 0;
}
