// The `helpers` module: small routines the screens share — the thousands format of
// every coin amount, fit-to-width, the animated counter, countdown texts, file and
// folder checks, the horizontal drag scroller, entrance tweens, a shuffle and the
// modal spinner. Only the objects it works on keep state; the module keeps none.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/counter.h"
#include "app/spinner.h"
#include "engine/base_dir.h"
#include "engine/display_object.h"
#include "engine/handle.h"
#include "engine/text.h"
#include "engine/tween.h"

namespace eng {
class Engine;
class Text;
}  // namespace eng

namespace plumora {

class Registries;
struct ScreenMetrics;

/// One pending entrance tween: the object and its parameters.
struct PendingTransition {
  eng::ObjRef obj;
  eng::TweenDef params;
};

class Helpers {
public:
  Helpers(eng::Engine& engine, Registries& registries, const ScreenMetrics& screen);

  /// 1234567 -> "1,234,567". Fractions are rounded to the nearest whole number.
  static std::string addThous(double n);
  static std::string addThous(std::integral auto n) { return groupDigits(std::to_string(n)); }

  /// Fits obj into width - 2 * margin: uniformly by scale, or by resizing with the aspect kept.
  /// An object that already fits is left alone.
  static void checkWidth(eng::DisplayObject& obj, double width, double margin, bool uniform);
  /// Refits a changing text into width by scale every frame, from its natural size (the text
  /// is not re-rendered). The listener ends with the text; the handle removes it sooner.
  eng::ListenerHandle fitEachFrame(const std::shared_ptr<eng::Text>& text, double width);

  /// Animated counter (see counter.h). `source` gives the value to follow each frame
  /// (e.g. countField(gameSave, "coins")); empty when the owner sets `targetCount` itself.
  void countMe(const eng::ObjRef& counter, CountSource source, const std::shared_ptr<eng::Text>& text,
               std::string suffix = "", double seconds = 0.5);

  /// Countdown to a wall-clock time in seconds: "1:05:09" from an hour on, else "59:59".
  std::string returnTimer(int64_t futureSeconds) const;
  static std::string returnTimer(int64_t futureSeconds, int64_t nowSeconds);

  /// True when the file can be opened for reading (default: in the resource directory).
  bool fileExists(std::string_view name, eng::BaseDir base = eng::BaseDir::resources) const;
  /// Creates every folder of a "/"-separated path (default: in the documents directory).
  void dirExists(std::string_view path, eng::BaseDir base = eng::BaseDir::documents) const;

  /// Makes content draggable sideways inside container (see scroll_box.h).
  void scrollBoxH(const eng::ObjRef& container, const eng::ObjRef& content, double extraMargin = 0);

  /// Starts every pending tween and registers it in tS.
  void processTransitions(const std::vector<PendingTransition>& list);

  /// Fisher-Yates from the end, drawing k from 1..n with the game's random generator.
  template <class T>
  void shuffle(std::vector<T>& list);
  /// The same with any source offering random(m, n) inclusive.
  template <class T, class Rng>
  static void shuffle(std::vector<T>& list, Rng& rng);

  /// The modal spinner; keep it and call remove() when done.
  std::shared_ptr<Spinner> loader(bool noBackground = false);

private:
  static std::string groupDigits(std::string digits);
  eng::Engine& engine_;
  Registries& registries_;
  const ScreenMetrics& screen_;
  int drawIndex(int m, int n);
};

template <class T, class Rng>
void Helpers::shuffle(std::vector<T>& list, Rng& rng) {
  for (auto n = static_cast<int>(list.size()); n > 1; --n) {
    const int k = rng.random(1, n);
    using std::swap;
    swap(list[static_cast<size_t>(k - 1)], list[static_cast<size_t>(n - 1)]);
  }
}

template <class T>
void Helpers::shuffle(std::vector<T>& list) {
  struct Draw {
    Helpers& h;
    int random(int m, int n) { return h.drawIndex(m, n); }
  } draw{*this};
  shuffle(list, draw);
}

}  // namespace plumora
