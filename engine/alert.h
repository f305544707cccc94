// Native-looking alerts drawn by the engine above everything, so that they work headless
// and scripts and tests can press their buttons (named "alert:{label}").
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"

namespace eng {

class Display;
class Input;
class KeyFocus;

/// The answer to an alert.
struct AlertEvent {
  int index = 0;      ///< 1-based index of the pressed button; 0 when cancelled
  std::string label;  ///< the pressed button's label ("" when cancelled)
  bool cancelled = false;
};

struct AlertTag {};
using AlertHandle = Handle<AlertTag>;

/// Alerts of one engine. Several can be open; the newest is on top and answered first.
class Alerts {
public:
  /// With `keys`, the buttons are reached by Tab and pressed by Enter like any control.
  explicit Alerts(Display& display, KeyFocus* keys = nullptr) : display_(display), keys_(keys) {}
  ~Alerts();
  /// Shows an alert; callback (optional) runs once when a button is pressed or it is cancelled.
  AlertHandle showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                        std::function<void(const AlertEvent&)> callback = {});
  /// Presses the button of that label on the top alert; false when no alert has it.
  bool pressAlertButton(const std::string& label);
  /// Closes an alert as cancelled (callback gets index 0).
  void cancelAlert(AlertHandle h);
  /// Closes the top alert as cancelled (Escape, the back button); nothing when none is open.
  void cancelTop();
  /// True when any alert is open.
  bool active() const { return !open_.empty(); }
  /// Title, message and buttons of the top alert (empty title when none).
  struct Info {
    std::string title, message;
    std::vector<std::string> buttons;
  };
  Info activeAlert() const;
  int count() const { return int(open_.size()); }

private:
  struct Open;
  void close(size_t index, const AlertEvent& ev);
  Display& display_;
  KeyFocus* keys_ = nullptr;
  std::vector<std::shared_ptr<Open>> open_;
  uint64_t nextId_ = 1;
};

}  // namespace eng
