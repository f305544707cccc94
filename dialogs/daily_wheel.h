// The daily bonus wheel: the queued dialog "daily spin" and its closing image,
// "daily spin outro". An intro with a burst of coins on the physics world, then
// the panel with the streak and friends bonuses and a ten-section disc that one
// tap spins (a torque on its body, then a tween that lands on the drawn section).
// The drawn section and its total are the model's pending prize from the moment of
// the draw, so a relaunch lands on the same section; collect pays it once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/dialog_queue.h"
#include "dialogs/templates.h"
#include "model/signal.h"

namespace plumora {

struct Colors;

class DailyWheel {
public:
  // The intro.
  static constexpr int kBurstCoins = 80;
  static constexpr double kBurstDelayMs = 200, kBurstLifeMs = 2000;
  static constexpr float kBurstImpulse = 1000, kBurstOffCentre = 40;
  static constexpr double kIntroMs = 1000, kIntroHoldMs = 2000;
  // The panel and the disc.
  static constexpr double kPanelMs = 500, kWheelGrowMs = 1000;
  static constexpr float kDiscRadius = 350;
  static constexpr double kLabelWidth = 120;
  // The spin.
  static constexpr double kTorqueDelayMs = 300, kFreeSpinMs = 1000;
  static constexpr float kTorque = 5000000;
  static constexpr int kMinLandingMs = 3000, kMaxLandingMs = 10000;
  static constexpr double kTurns = 3 * 360;
  static constexpr double kSettlePerDegreeMs = 2000.0 / 25;
  // The result and the collect.
  static constexpr double kResultDelayMs = 200, kCollectDelayMs = 200;
  static constexpr int kShowerCoins = 80, kFountainCoins = 80;

  DailyWheel(const DialogServices& services, DialogQueue& queue, const Colors& colors)
      : services_(services), queue_(queue), colors_(colors) {}

  /// Installs the templates of the wheel and of its outro.
  void install();
  /// `dailySpin`: the intro, then the panel and the wheel.
  void dailySpin(const HostRef& host, const DialogEntry& entry);
  /// `dailySpinOutro`: the outro image; a tap closes it and lets the next entry follow.
  void dailySpinOutro(const HostRef& host, const DialogEntry& entry);

  /// The label rule: "250000" -> "250K"; amounts of up to 4 digits with thousands separators.
  static std::string sectionLabel(int64_t amount);
  /// "1 FRIEND", else "{f} FRIENDS".
  static std::string friendsNote(int64_t friends);

  /// Test and demo seam: the next draw's weight r (1 .. 11600) and overshoot o (-10 .. 25)
  /// instead of random ones; each is used once.
  std::optional<int> scriptedDraw, scriptedOvershoot;

private:
  struct Spin;
  void buildPanel(const std::shared_ptr<Spin>& spin);
  void startSpin(const std::shared_ptr<Spin>& spin);
  void land(const std::shared_ptr<Spin>& spin);
  void showResult(const std::shared_ptr<Spin>& spin);
  void collect(const std::shared_ptr<Spin>& spin);
  void coinFountain(const eng::ObjRef& from);

  const DialogServices& services_;
  DialogQueue& queue_;
  const Colors& colors_;
  Lifetime lifetime_;
};

}  // namespace plumora
