// The piggy bank `piggyBank`: its content is the player model's (it fills with a
// share of every stake); this module shows it. For now it brings the one-time
// intro, queued by the lobby and recorded as seen only once it is on screen.
#pragma once

#include "dialogs/dialog_queue.h"
#include "dialogs/templates.h"

namespace plumora {

class Stats;

class PiggyBank {
public:
  /// The private statistic that says the intro has been seen.
  static constexpr const char* kIntroShown = "Piggy Intro Shown";

  PiggyBank(const DialogServices& services, Stats& privateStats, DialogQueue& queue)
      : services_(services), privateStats_(privateStats), queue_(queue) {}

  /// Installs the intro's template in the queue.
  void install();
  /// True when the lobby should queue the intro: from level 2, until it has been seen, once.
  bool introDue() const;
  /// `showPiggyIntro`: the content on the intro picture; a tap closes it (and, from the queue,
  /// lets the next entry follow).
  void showPiggyIntro(const HostRef& host, const DialogEntry& entry);

private:
  const DialogServices& services_;
  Stats& privateStats_;
  DialogQueue& queue_;
};

}  // namespace plumora
