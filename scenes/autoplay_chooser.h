// The autoplay chooser: a dialog offering the run's length and its stop conditions.
// It only reports the choice; the open play scene's autoplay takes it up.
#pragma once

#include "dialogs/dialog_queue.h"
#include "dialogs/templates.h"
#include "model/signal.h"
#include "scenes/autoplay.h"

namespace plumora {

/// START was tapped with this plan.
struct AutoplayChosen {
  AutoplayPlan plan;
};

class AutoplayChooser {
public:
  AutoplayChooser(const DialogServices& services, DialogQueue& queue) : services_(services), queue_(queue) {}
  AutoplayChooser(const AutoplayChooser&) = delete;
  AutoplayChooser& operator=(const AutoplayChooser&) = delete;

  /// Installs the template in the queue.
  void install();
  /// Opens the chooser at once, over the play scene (not through the queue: it answers a tap).
  void open(const AutoplayDialog& payload);
  void fill(const HostRef& host, const DialogEntry& entry);

  Signal<AutoplayChosen, AutoplayChooser> chosen;

private:
  const DialogServices& services_;
  DialogQueue& queue_;
};

}  // namespace plumora
