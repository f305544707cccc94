// The animated counter behind every coin display: a display object carrying
// `count`, `targetCount`, `addingDiff` (and optionally `onChange`) whose text
// counts towards its target in timed runs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display_object.h"

namespace eng {
class Runtime;
class Text;
}  // namespace eng

namespace plumora {

class Registries;

/// Where a counter takes its target from each frame; nothing leaves `targetCount` as it is.
using CountSource = std::function<std::optional<double>()>;

/// A source reading table[key] (a number), e.g. the save record and "coins".
CountSource countField(const nlohmann::json& table, std::string key);

struct CountOptions {
  std::string suffix;    ///< appended to the figure every frame
  double seconds = 0.5;  ///< duration of one run
};

/// One counting run: the per-frame step and its length, each figure rounded to two decimals.
struct CountRun {
  double target = 0;
  bool up = true;
  double perFrame = 0;
  int steps = 0;
  double endMs = 0;  ///< delay of the end timer
  static CountRun plan(double count, double target, double seconds);
};

/// Attaches the counter's per-frame listener (it removes itself once the counter is removed).
/// Runs register their timers in `registries.tiS`.
void countMe(eng::Runtime& runtime, Registries& registries, const eng::ObjRef& counter, CountSource source,
             const std::shared_ptr<eng::Text>& text, CountOptions options = {});

}  // namespace plumora
