/*
 * Maps each reason to a fixed name. The names are string literals, so the pointer stays valid for
 * the whole run and nobody frees it. The switch has no default, which lets a compiler warn when an
 * enumerator lacks its case.
 */
#include "model/reason.h"

namespace plumora {

const char* reasonName(Reason reason) {
  switch (reason) {
    case Reason::stake: return "stake";
    case Reason::lineWin: return "lineWin";
    case Reason::bigWin: return "bigWin";
    case Reason::freeSpinAward: return "freeSpinAward";
    case Reason::freeSpinForfeit: return "freeSpinForfeit";
    case Reason::bonusGame: return "bonusGame";
    case Reason::levelReward: return "levelReward";
    case Reason::lobbyBonus: return "lobbyBonus";
    case Reason::dailyWheel: return "dailyWheel";
    case Reason::piggyBreak: return "piggyBreak";
    case Reason::purchase: return "purchase";
    case Reason::socialBonus: return "socialBonus";
    case Reason::pushGift: return "pushGift";
    case Reason::rebasing: return "rebasing";
  }
  return "unknown";
}

}  // namespace plumora
