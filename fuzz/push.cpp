// A push notification as a `--notification` file and as the data the platform hands over:
// read or refused, and a coin gift in it is a sound amount or none.
#include <cstdlib>

#include "app/push_notifications.h"
#include "fuzz/fuzz_support.h"
#include "platform/push.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plumora;
  const auto path = fuzz::asFile("notification.json", data, size);
  const auto notification = readNotificationFile(path.string());
  if (!notification) return 0;
  if (!notification->data.is_null() && !notification->data.is_object()) std::abort();
  if (notification->data.is_object() && notification->data.contains("coins")) {
    const auto coins = PushNotifications::giftCoins(notification->data["coins"]);
    if (coins && (*coins < 0 || *coins > PushNotifications::kMaxGiftCoins)) std::abort();
  }
  return 0;
}
