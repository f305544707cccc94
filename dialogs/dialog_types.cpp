/*
 * Translates dialog types into the names used in analytics ids and enumerates them all. Both
 * functions depend on the enumerators running from zero without gaps, in step with the
 * DialogPayload variant.
 */
#include "dialogs/dialog_types.h"

namespace plumora {

const char* dialogTypeName(DialogType type) {
  switch (type) {
    case DialogType::levelUp: return "level up";
    case DialogType::newGame: return "new game";
    case DialogType::piggyIntro: return "piggy intro";
    case DialogType::showPiggy: return "show piggy";
    case DialogType::firstPurchase: return "first purchase";
    case DialogType::purchaseSuccessful: return "purchase successful";
    case DialogType::dailySpin: return "daily spin";
    case DialogType::dailySpinOutro: return "daily spin outro";
    case DialogType::facebookLogin: return "facebook login";
    case DialogType::keepPlaying: return "keep playing";
    case DialogType::minimumBet: return "minimum bet";
    case DialogType::rate: return "rate";
    case DialogType::autoplay: return "autoplay";
    case DialogType::playTimeReminder: return "play time reminder";
    case DialogType::settings: return "settings";
    case DialogType::leaveMachine: return "leave machine";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new type lacks its case.
  return "unknown";
}

std::array<DialogType, kDialogTypeCount> allDialogTypes() {
  std::array<DialogType, kDialogTypeCount> all{};
  // Index 0 yields levelUp and index 15 leaveMachine, the last.
  for (size_t i = 0; i < kDialogTypeCount; ++i) all[i] = static_cast<DialogType>(i);
  return all;
}

}  // namespace plumora
