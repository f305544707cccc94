// The play-time reminder: after the player's chosen time of play (game time since the
// game started, or since the last reminder was answered with "keep playing") it queues a
// dialog with the time played and the coins won and staked in this run, with "keep
// playing" and "take a break". A change of the setting moves the reminder at once.
#pragma once

#include <cstdint>
#include <optional>

#include "dialogs/dialog_queue.h"
#include "dialogs/templates.h"
#include "engine/handle.h"
#include "model/signal.h"

namespace plumora {

struct TakeABreak {};

class PlayReminder {
public:
  static constexpr int kPriority = 3;

  PlayReminder(const DialogServices& services, DialogQueue& queue);
  ~PlayReminder();
  PlayReminder(const PlayReminder&) = delete;
  PlayReminder& operator=(const PlayReminder&) = delete;

  void install();
  /// Counts play from now and arms the reminder (at start).
  void start();
  void show(const HostRef& host, const DialogEntry& entry);
  /// The figures of the run so far.
  PlayTimeReminderDialog figures() const;
  /// Game time at which the reminder is next queued; nothing while it is off.
  std::optional<double> dueMs() const { return dueMs_; }

  /// "Take a break" was chosen: whoever shows a machine goes back to the lobby.
  Signal<TakeABreak, PlayReminder> takeABreak;

private:
  void arm();
  void due();

  const DialogServices& s_;
  DialogQueue& queue_;
  double startMs_ = 0;
  double fromMs_ = 0;  ///< what the next reminder counts from
  std::optional<double> dueMs_;
  bool queued_ = false;
  eng::TimerHandle timer_;
  Subscription settings_;
  Lifetime lifetime_;
};

}  // namespace plumora
