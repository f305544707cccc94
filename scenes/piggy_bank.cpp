#include "scenes/piggy_bank.h"

#include <algorithm>

#include "app/helpers.h"
#include "app/sound.h"
#include "app/stats.h"
#include "app/theme.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "model/player_model.h"

namespace plumora {

void PiggyBank::install() {
  queue_.install(DialogType::piggyIntro,
                 [this](const HostRef& host, const DialogEntry& entry) { showPiggyIntro(host, entry); });
}

bool PiggyBank::introDue() const {
  if (privateStats_.get(kIntroShown) || services_.model.record().level <= 1) return false;
  const auto& queued = queue_.entries();
  return std::none_of(queued.begin(), queued.end(),
                      [](const DialogEntry& e) { return e.type() == DialogType::piggyIntro; });
}

void PiggyBank::showPiggyIntro(const HostRef& host, const DialogEntry&) {
  auto g = host->group();
  if (!g) return;
  const Theme& theme = services_.theme;
  const std::string t = "ui.dialogs.piggy.intro";
  auto group = services_.engine.display().newGroup(g);
  group->name = "piggyIntro";
  group->x = theme.number(t + ".x", 0);
  group->y = theme.number(t + ".y", 0);
  auto picture = dialogParts::picture(services_, group, ThemePicture{theme.string(t + ".bg"), 0, 0, 0, 0});
  picture->name = "piggyIntro.bg";
  auto amount = dialogParts::text(services_, group, t + ".text",
                                  Helpers::addThous(services_.model.record().piggyBank.value_or(0)));
  amount->name = "piggyIntro.amount";
  amount->anchorX = 0;
  Helpers::checkWidth(*amount, theme.number(t + ".text.width"), 0, true);
  // Seen now, not when it was queued: a launch that ends before it shows offers it again.
  privateStats_.add(kIntroShown, 1, "static");

  std::weak_ptr<DialogHost> weak = host;
  Sound& sound = services_.sound;
  picture->isHitTestable = true;
  picture->addTapListener([weak, &sound](eng::TapEvent&) {
    auto h = weak.lock();
    if (!h || h->closing()) return true;
    sound.playEffect("sfx/slot-press");
    h->closeDialog(h->fromQueue());
    return true;
  });
}

}  // namespace plumora
