// The push server's poll reply as the game reads it: every notification read from it is
// an object of the reply, its data an object or none, and a coin gift in it is a sound
// amount or none.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/push_notifications.h"
#include "platform/push.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plumora;
  const std::string body(reinterpret_cast<const char*>(data), size);
  const auto notifications = parsePollReply(body);
  if (notifications.empty()) return 0;
  // Each notification needs a brace of its own inside the reply's: more would be made up.
  const auto braces = static_cast<size_t>(std::count(body.begin(), body.end(), '{'));
  if (notifications.size() + 1 > braces) std::abort();
  for (const auto& n : notifications) {
    if (!n.data.is_null() && !n.data.is_object()) std::abort();
    // What was read is sound text: it serialises again without a fault.
    (void)nlohmann::json(n.message).dump();
    (void)n.data.dump();
    if (n.data.is_object() && n.data.contains("coins")) {
      const auto coins = PushNotifications::giftCoins(n.data["coins"]);
      if (coins && (*coins < 0 || *coins > PushNotifications::kMaxGiftCoins)) std::abort();
    }
  }
  return 0;
}
