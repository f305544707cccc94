// The pay table `payTable`: a modal screen over the play scene listing the chosen
// machine's symbols with their raw pays, on two pages (the special symbols, then the
// regular ones), laid out by the global theme's `ui.payTable`. It is not a queued
// dialog: it uses the queue's frame only for its backdrop. Each page ends with the
// certified return to player and hit rate at the lines played, when published.
#pragma once

#include <string>

#include "dialogs/templates.h"
#include "engine/files.h"
#include "slots/certification.h"
#include "slots/spin_history_view.h"

namespace plumora {

struct Selection;

class PayTable {
public:
  static constexpr double kCloseFadeMs = 500;
  static constexpr double kFirstPayGap = 20;  ///< between a description and its first pay line
  static constexpr const char* kJackpotMark = "< WIN!";

  PayTable(const DialogServices& services, DialogQueue& queue, const Selection& selection, const SpinHistory& history)
      : services_(services), queue_(queue), selection_(selection), history_(services, selection, history) {}

  /// Reads the certification figures from the resources (at start).
  void load(const eng::Files& files) { certification_ = Certification::load(files); }
  void setCertification(Certification c) { certification_ = std::move(c); }
  const Certification& certification() const { return certification_; }

  /// `createPayTable`: builds and shows the table of the selected machine, centred on the
  /// screen, and returns its group. `lines` picks the footer's figures; `directory` is where
  /// the machine's pictures are.
  eng::GroupRef createPayTable(int lines, eng::BaseDir directory);

  /// "{count} = {amount}" with thousands separators.
  static std::string payLine(int count, int64_t amount);
  /// The history page and its export.
  const SpinHistoryView& history() const { return history_; }

private:
  const DialogServices& services_;
  DialogQueue& queue_;
  const Selection& selection_;
  Certification certification_;
  SpinHistoryView history_;
};

}  // namespace plumora
