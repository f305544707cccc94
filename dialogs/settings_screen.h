// The settings screen: a row per choice of the player (sound effects and music, each
// with its volume, turbo spins, reduced motion, the left-handed layout, notifications)
// and the "How to play" page. Opened from the lobby's menu and the play scene's gear,
// over what is on screen. Every change goes through the settings model; the controls
// show what the model holds, so a change made elsewhere shows too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_queue.h"
#include "dialogs/templates.h"
#include "model/signal.h"

namespace plumora {

struct PlayerSettings;

/// Shows the settings screen on `page` now, ahead of what the queue holds: the player asked.
void openSettings(DialogQueue& queue, SettingsPage page = SettingsPage::settings);

class SettingsScreen {
public:
  static constexpr double kVolumeStep = 0.1;    ///< a tap on - or +
  static constexpr double kVolumeGrain = 0.05;  ///< a drag lands on a multiple of this
  static constexpr double kTrackWidth = 200;

  SettingsScreen(DialogServices services, DialogQueue& queue);
  SettingsScreen(const SettingsScreen&) = delete;
  SettingsScreen& operator=(const SettingsScreen&) = delete;

  /// Installs the template of the settings dialog in the queue.
  void install();

  /// The how-to-play page: headings with their paragraphs, as the game plays.
  struct Section {
    std::string heading, body;
  };
  static std::vector<Section> howToPlay();

private:
  void fill(const HostRef& host, SettingsPage page);
  void showSettings(const eng::GroupRef& page);
  void showHowToPlay(const eng::GroupRef& page);
  void turnTo(SettingsPage page);
  /// Presses of `control` (with the press feedback and sound) change the settings by `edit`.
  void pressChanges(const eng::GroupRef& control, std::function<void(PlayerSettings&)> edit);
  /// A row's band and label; its control goes in the returned group.
  eng::GroupRef labelledRow(const eng::GroupRef& page, const std::string& key, const std::string& label, double y);
  void toggleRow(const eng::GroupRef& page, const std::string& key, const std::string& label, double y,
                 bool PlayerSettings::*field, double PlayerSettings::*volume);
  /// A row whose value steps through `choices` (minutes; 0 shows `zero`) at each tap.
  void choiceRow(const eng::GroupRef& page, const std::string& key, const std::string& label, double y,
                 int PlayerSettings::*field, std::vector<int> choices, const std::string& zero);
  void slider(const eng::GroupRef& row, const std::string& key, double x, double PlayerSettings::*volume);
  void textButton(const eng::GroupRef& parent, const std::string& name, const std::string& label, double x, double y,
                  double width, std::function<void()> onTap);
  void show(const PlayerSettings& now);

  DialogServices services_;
  DialogQueue& queue_;
  std::weak_ptr<eng::Group> panel_;  ///< the open screen's panel
  std::weak_ptr<eng::Group> page_;   ///< its current page
  /// What redraws each control of the open page from the settings.
  std::vector<std::function<void(const PlayerSettings&)>> views_;
  Subscription changed_;
};

}  // namespace plumora
