// The dialog types and their payloads. A queue entry carries one payload; its
// type is the payload's. Each type is shown by its template; a type whose module
// has not installed one is not queued (see DialogQueue::hasTemplate).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <variant>

#include "machines/catalogue.h"

namespace plumora {

struct LevelUpDialog {
  int64_t level = 1;  ///< the level just reached
};
struct NewGameDialog {
  machines::CatalogueEntry machine;  ///< the machine that opened
};
struct PiggyIntroDialog {};
struct ShowPiggyDialog {};
struct FirstPurchaseDialog {};
struct PurchaseSuccessfulDialog {
  int64_t amount = 0;  ///< the coins just credited
};
struct DailySpinDialog {};
struct DailySpinOutroDialog {};
struct FacebookLoginDialog {};
struct KeepPlayingDialog {};
struct MinimumBetDialog {
  int jackpotID = 0;  ///< index in the jackpot list
};
struct RateDialog {};
/// The autoplay chooser; its balance choices are shares of `balance`.
struct AutoplayDialog {
  int64_t balance = 0;   ///< the coins when it opened
  int64_t totalBet = 0;  ///< the spin's cost when it opened
};

/// The play-time reminder: how long this run has been played and its coins.
struct PlayTimeReminderDialog {
  int64_t minutes = 0;  ///< played since the game started
  int64_t won = 0;      ///< coins the spins and pick games paid
  int64_t lost = 0;     ///< coins staked
};

/// The settings screen's two pages.
enum class SettingsPage : uint8_t { settings, howToPlay };
struct SettingsDialog {
  SettingsPage page = SettingsPage::settings;
};

/// Asks before leaving a machine (Escape in the play scene).
struct LeaveMachineDialog {
  std::function<void()> leave;  ///< what the home button does
};

/// In the order of DialogPayload's alternatives.
enum class DialogType : uint8_t {
  levelUp,
  newGame,
  piggyIntro,
  showPiggy,
  firstPurchase,
  purchaseSuccessful,
  dailySpin,
  dailySpinOutro,
  facebookLogin,
  keepPlaying,
  minimumBet,
  rate,
  autoplay,
  playTimeReminder,
  settings,
  leaveMachine,
};

using DialogPayload = std::variant<LevelUpDialog, NewGameDialog, PiggyIntroDialog, ShowPiggyDialog, FirstPurchaseDialog,
                                   PurchaseSuccessfulDialog, DailySpinDialog, DailySpinOutroDialog, FacebookLoginDialog,
                                   KeepPlayingDialog, MinimumBetDialog, RateDialog, AutoplayDialog,
                                   PlayTimeReminderDialog, SettingsDialog, LeaveMachineDialog>;

inline constexpr size_t kDialogTypeCount = std::variant_size_v<DialogPayload>;
// The enum and the variant list the same types in the same order.
static_assert(static_cast<size_t>(DialogType::leaveMachine) + 1 == kDialogTypeCount);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(DialogType::minimumBet), DialogPayload>,
                             MinimumBetDialog>);

/// The type's name in analytics ids ("Dialogs:{name}:shown"): "level up", "new game", ...
const char* dialogTypeName(DialogType type);
/// Every type, in order.
std::array<DialogType, kDialogTypeCount> allDialogTypes();

}  // namespace plumora
