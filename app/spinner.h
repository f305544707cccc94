// The modal spinner (`helpers.loader`): a turning activity icon, optionally over a
// dimmed full-screen layer, that fades in and swallows every touch below it.
#pragma once

#include <memory>

#include "engine/group.h"
#include "engine/handle.h"

namespace eng {
class Engine;
}

namespace plumora {

class Registries;
struct ScreenMetrics;

class Spinner {
public:
  static constexpr const char* kIcon = "images/icons/activity-large.png";
  static constexpr double kTurnPerFrame = 10;  ///< degrees
  static constexpr double kFadeMs = 100;

  /// Creates the spinner group at the centre of the content area, above everything,
  /// fading in from alpha 0.
  Spinner(eng::Engine& engine, Registries& registries, const ScreenMetrics& screen, bool noBackground);

  /// The spinner group (named "loader").
  const eng::GroupRef& group() const { return group_; }
  /// Fades out, then stops the turning and removes the group. Calling it again does nothing.
  void remove();

private:
  eng::Engine& engine_;
  Registries& registries_;
  eng::GroupRef group_;
  eng::ListenerHandle turning_;
  eng::TweenHandle fadeIn_;
  bool removing_ = false;
};

}  // namespace plumora
