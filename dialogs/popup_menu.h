// The dialog widgets `dialog2`: general pop-up widgets built from plain display
// objects. The one the game uses is `newPopupMenu`, a small panel with a pointer
// arrow that drops from a button and lists tappable rows; a row or a tap outside
// (on the optional blocker) closes it. The module keeps no state of its own.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display_object.h"

namespace eng {
class Engine;
}

namespace plumora {

class Registries;
class ButtonFeedback;
struct ScreenMetrics;
struct Fonts;
struct Colors;

/// One row of a pop-up menu.
struct PopupMenuEntry {
  std::string label;
  std::optional<std::string> image{};  ///< icon at the row's left
  /// Runs when the row is tapped, after the menu has started to close.
  std::function<void()> listener{};
};

/// The edge the arrow points from.
enum class ArrowSide { top, bottom };

/// A menu on screen. Held by its group, so it lives as long as the group; once the group
/// is gone it is inert.
class PopupMenu {
public:
  static constexpr double kFadeInMs = 200;
  static constexpr double kCloseMs = 200;
  static constexpr double kCloseDrop = 40;  ///< the menu sinks this far while it fades out
  static constexpr double kRowSlideMs = 500;
  static constexpr double kRowStaggerMs = 20;  ///< row i starts after i × this
  static constexpr double kArrowSize = 20;
  static constexpr double kArrowInset = 5;  ///< arrow centre inside the panel's edge
  static constexpr double kCornerRadius = 4;
  static constexpr double kDefaultFontSize = 20;

  /// The menu group: its origin is the panel's left edge, on the edge the arrow points from.
  /// nullptr once removed.
  eng::GroupRef group() const;
  /// Fades the menu out while it sinks, then removes it; removes the parent's blocker at once.
  /// Returns true (so it can end a tap handler); on a menu already closing or gone it does nothing.
  bool closePopupMenu();
  bool closing() const { return closing_; }

private:
  friend class DialogWidgets;
  eng::Engine* engine_ = nullptr;
  Registries* registries_ = nullptr;
  std::weak_ptr<eng::Group> group_;
  std::weak_ptr<eng::Group> parent_;
  bool closing_ = false;
};

/// The widget module (`dialog2`).
class DialogWidgets {
public:
  DialogWidgets(eng::Engine& engine, Registries& registries, ButtonFeedback& feedback, const ScreenMetrics& screen,
                const Fonts& fonts, const Colors& colors);

  /// A menu of `entries`, one row of `rowHeight` each, on a `width` × `height` panel in `color`
  /// with the arrow on `arrow`'s edge, `arrowOffset` from the panel's left. Labels are
  /// `fontSize` (20 when absent). With `blocker`, a full-screen invisible catcher in `parent`
  /// (kept as its field "blocker") closes the menu on a tap outside it. The caller inserts the
  /// group (usually into `parent`) and places it.
  std::shared_ptr<PopupMenu> newPopupMenu(const eng::GroupRef& parent, double width, double height, ArrowSide arrow,
                                          double arrowOffset, eng::Color color, std::vector<PopupMenuEntry> entries,
                                          double rowHeight, std::optional<double> fontSize, bool blocker);

private:
  void addRow(const std::shared_ptr<PopupMenu>& menu, const eng::GroupRef& content, int index, double width,
              double height, double rowHeight, double fontSize, PopupMenuEntry entry, bool last);

  eng::Engine& engine_;
  Registries& registries_;
  ButtonFeedback& feedback_;
  const ScreenMetrics& screen_;
  const Fonts& fonts_;
  const Colors& colors_;
};

}  // namespace plumora
