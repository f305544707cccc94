// The piggy bank `piggyBank`: its content is the player model's (it fills with a
// share of every stake); this module shows it and sells its break. The view opens
// from the piggy icons (directly, leaving the queue alone) or from the queue; the
// one-time intro is queued by the lobby and recorded as seen only once it is on screen.
//
// A bought break is paid by the model in the purchase's one write; the shower and
// the 2000 ms before the view closes are presentation only. A purchase that the
// store cancels or fails ends the wait: the view stays open and can be tapped again.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dialogs/dialog_queue.h"
#include "dialogs/templates.h"
#include "model/signal.h"

namespace eng {
class Image;
}

namespace plumora {

class Spinner;
class Stats;
class Store;
struct PurchaseResult;
struct Selection;

class PiggyBank {
public:
  /// The private statistic that says the intro has been seen.
  static constexpr const char* kIntroShown = "Piggy Intro Shown";
  static constexpr const char* kProductSuffix = ".piggy";
  static constexpr double kPayOutMs = 2000;
  static constexpr double kCountSeconds = 2;
  static constexpr int kShowerCoins = 120;
  /// The price wait sets the store up again on this frame of the wait and every kReloadEvery after.
  static constexpr int kFirstReloadFrame = 182;
  static constexpr int kReloadEvery = 181;
  static constexpr double kActivityDegreesPerFrame = 10;
  static constexpr const char* kActivityIcon = "images/icons/activity.png";
  static constexpr double kPulseScale = 1.5, kPulseMs = 100;

  PiggyBank(const DialogServices& services, Stats& privateStats, DialogQueue& queue, Store& store,
            const Selection& selection)
      : services_(services), privateStats_(privateStats), queue_(queue), store_(store), selection_(selection) {}

  /// Installs the templates of the view and of the intro in the queue.
  void install();
  /// True when the lobby should queue the intro: from level 2, until it has been seen, once.
  bool introDue() const;
  /// "{bundleID}.piggy".
  std::string productId() const { return services_.bundleID + kProductSuffix; }

  /// The view in a fresh host, outside the queue (the piggy icons, the keep-playing offer).
  HostRef open();
  /// `showPiggy`: the content, the break button with its price and the close button. Closing a
  /// host from the queue lets the next entry follow; a direct host leaves the queue alone.
  void showPiggy(const HostRef& host, const DialogEntry& entry);
  /// `breakPiggy`: buys the break; at completion the model pays the content and refills, then
  /// the view shows the shower and closes 2000 ms later. One purchase at a time.
  void breakPiggy(const HostRef& host);
  /// `showPiggyIntro`: the content on the intro picture; a tap closes it (and, from the queue,
  /// lets the next entry follow).
  void showPiggyIntro(const HostRef& host, const DialogEntry& entry);

  /// The play scene's icon: it pulses when a stake puts coins in (one icon at a time).
  void pulseOnStake(const std::shared_ptr<eng::Image>& icon);
  /// True while a purchase started here has not ended.
  bool buying() const { return buying_; }

private:
  void purchaseEnded(const PurchaseResult& result);

  const DialogServices& services_;
  Stats& privateStats_;
  DialogQueue& queue_;
  Store& store_;
  const Selection& selection_;
  bool buying_ = false;
  /// The view that started the purchase under way (presentation only: the pay-out does not need it).
  std::weak_ptr<DialogHost> buyingHost_;
  std::shared_ptr<Spinner> spinner_;  ///< the purchase spinner while the store works
  Subscription pulse_;
  Lifetime lifetime_;
};

}  // namespace plumora
