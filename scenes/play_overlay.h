// The win overlays "bigWin" and "freeSpins": a blackout that swallows taps, the
// overlay picture bouncing in, a number panel counting up to the prize, for big wins
// a coin shower, and after the count the whole overlay going away again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/group.h"
#include "engine/image.h"
#include "engine/text.h"
#include "scenes/play_services.h"

namespace plumora {

/// Which win an overlay celebrates.
enum class WinOverlayKind { bigWin, freeSpins };
/// Its record under `ui.dialogs` and the prefix of its objects' names: "bigWin" or "freeSpins".
const char* overlayName(WinOverlayKind kind);

class WinOverlay : public std::enable_shared_from_this<WinOverlay> {
public:
  static constexpr const char* kBlackout = "images/dialogs/blackout.png";
  static constexpr double kBlackoutInMs = 200;
  static constexpr double kPictureInMs = 800;
  static constexpr double kPanelInMs = 300;
  static constexpr double kPanelOutMs = 300;
  static constexpr double kPictureOutMs = 500;
  static constexpr double kBlackoutOutMs = 500;
  static constexpr double kHoldMs = 1000;     ///< after the count, before it goes
  static constexpr int kCoinsPerSecond = 30;  ///< shower size: 30 × the count's seconds

  struct Def {
    WinOverlayKind kind = WinOverlayKind::bigWin;
    double target = 0;              ///< the number counted up to
    double seconds = 1;             ///< count-up time D
    bool shower = false;            ///< coin-drop sounds and a shower of 30 × D coins
    std::function<void()> onCount;  ///< when the count starts
    std::function<void()> onGone;   ///< when the overlay picture has gone
  };

  /// The pictures both overlays show, to decode ahead of the first (off the frame).
  static std::vector<std::string> pictures(const Theme& theme);

  /// Shows an overlay in `ui` (the play scene's top layer).
  static std::shared_ptr<WinOverlay> show(const PlayServices& services, const eng::GroupRef& ui, Def def);

  /// True from show until the overlay picture has gone.
  bool shown() const { return shown_; }
  eng::GroupRef picture() const { return picture_.lock(); }
  std::shared_ptr<eng::Text> number() const { return number_.lock(); }

  WinOverlay(const PlayServices& services, Def def) : services_(services), def_(std::move(def)) {}

private:
  void build(const eng::GroupRef& ui);
  void startCount();
  void close();

  PlayServices services_;
  Def def_;
  bool shown_ = true;
  std::weak_ptr<eng::Image> blackout_;
  std::weak_ptr<eng::Group> picture_, panel_;
  std::weak_ptr<eng::Text> number_;
};

}  // namespace plumora
