// What the player's settings change in the play scene: the gear that opens the settings
// screen, and the side of the bar the spin button is on.
#include "app/button_feedback.h"
#include "app/sound.h"
#include "app/theme.h"
#include "dialogs/settings_screen.h"
#include "engine/engine.h"
#include "model/player_settings.h"
#include "scenes/play.h"

namespace plumora {
namespace {

constexpr eng::Color kDisc{0.95f, 0.62f, 0.12f, 1};
constexpr eng::Color kRing{0.55f, 0.27f, 0.05f, 1};
constexpr eng::Color kGear{1, 1, 1, 1};
constexpr int kBars = 4;  // each bar makes two opposite teeth
constexpr const char* kBuiltX = "rightHandedX";

}  // namespace

void Play::buildSettingsButton() {
  eng::Display& display = services_.engine.display();
  const Theme& theme = services_.theme;
  const double size = theme.number("ui.settingsButton.size");
  auto gear = display.newGroup(topBar);
  gear->name = "settingsButton";
  gear->x = theme.number("ui.settingsButton.x");
  gear->y = theme.number("ui.settingsButton.y");
  gear->setFlag("enabled", true);
  auto disc = display.newCircle(gear, 0, 0, size / 2 - 2);
  disc->setFillColor(kDisc);
  disc->setStrokeColor(kRing);
  disc->strokeWidth = 3;
  // Teeth round a wheel with a hole in its middle.
  for (int i = 0; i < kBars; ++i) {
    auto tooth = display.newRoundedRect(gear, 0, 0, size * 0.17, size * 0.64, 3);
    tooth->rotation = 180.0 * i / kBars;
    tooth->setFillColor(kGear);
  }
  display.newCircle(gear, 0, 0, size * 0.23)->setFillColor(kGear);
  display.newCircle(gear, 0, 0, size * 0.1)->setFillColor(kDisc);
  services_.buttonFeedback.attach(gear);
  onTap(gear, [this] {
    playPress();
    openSettings(services_.dialogs);
  });
}

void Play::layoutControls() {
  if (!bottomBar) return;
  if (!handChanged_)
    handChanged_ = services_.playerSettings.changed.subscribe([this](const SettingsChanged& e) {
      if (e.now.leftHanded != e.before.leftHanded) layoutControls();
    });
  const bool left = services_.playerSettings.get().leftHanded;
  // Every control in the bar, whoever added it, keeps the x it was built at and mirrors it.
  for (const eng::ObjRef& child : bottomBar->children()) {
    if (!child->hasField(kBuiltX)) child->field(kBuiltX) = child->x;
    const double built = std::any_cast<double>(child->field(kBuiltX));
    child->x = left ? -built : built;
  }
}

}  // namespace plumora
