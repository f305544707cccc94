/*
 * Moves a displayed figure towards a target in timed runs. On each frame the listener from countMe
 * writes count to the text, then starts a run if one is due or else asks the source for a new
 * target. A run steps count with a repeating timer, and a second timer ends it. The state lives on
 * the counter object, where addingDiff marks a run under way. Timers and listener hold the counter
 * weakly and leave it alone once it is removed.
 */
#include "app/counter.h"

#include <cmath>
#include <utility>

#include "app/helpers.h"
#include "app/registries.h"
#include "engine/events.h"
#include "engine/text.h"
#include "engine/timer.h"

namespace plumora {
namespace {

double round2(double v) { return std::round(v * 100.0) / 100.0; }

bool alive(const eng::ObjRef& obj) { return obj && !obj->isRemoved(); }

void startRun(Registries& registries, const eng::ObjRef& counter, const std::weak_ptr<eng::Text>& text,
              double seconds) {
  const CountRun run = CountRun::plan(counter->number("count"), counter->number("targetCount"), seconds);
  eng::WeakObj weak = counter;
  if (run.steps > 0) {
    registries.timer(
        1,
        [weak, run](eng::TimerEvent&) {
          auto c = weak.lock();
          if (!alive(c)) return;
          const double count = c->number("count");
          // No step is made once the count has reached or passed the target, so rounding can
          // overshoot by less than one step.
          if (run.up ? count < run.target : count > run.target)
            c->setNumber("count", count + (run.up ? run.perFrame : -run.perFrame));
        },
        run.steps);
  }
  // The end timer lands every run exactly on its target, whatever the steps did.
  registries.timer(run.endMs, [weak, text, run](eng::TimerEvent&) {
    auto c = weak.lock();
    if (!alive(c)) return;
    c->setNumber("count", run.target);
    if (auto t = text.lock(); alive(t)) t->setText(Helpers::addThous(std::round(run.target)));
    c->setFlag("addingDiff", false);
    // The target may have moved since the run was planned; with onChange the count jumps to the
    // newest one.
    if (c->flag("onChange")) c->setNumber("count", c->number("targetCount"));
  });
}

}  // namespace

CountSource countField(const nlohmann::json& table, std::string key) {
  // The table is captured by reference and must outlive the source; it is searched on each call,
  // so later changes are seen.
  return [&table, key = std::move(key)]() -> std::optional<double> {
    if (!table.is_object()) return std::nullopt;
    auto it = table.find(key);
    if (it == table.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  };
}

CountRun CountRun::plan(double count, double target, double seconds) {
  CountRun run;
  run.target = target;
  const double diff = target - count;
  run.up = diff > 0;
  run.endMs = seconds * 1000.0 + 10.0;
  if (seconds <= 0) return run;  // no steps: the end timer alone sets the target
  // From 0 to 100 in 0.5 s: 200 per second, 3.33 per frame, 30 steps. These reach 99.9, and the
  // end timer sets 100 at 510 ms.
  const double perSecond = round2(std::fabs(diff) / seconds);
  run.perFrame = round2(perSecond / 60.0);
  run.steps = static_cast<int>(std::lround(round2(seconds * 60.0)));
  return run;
}

void countMe(eng::Runtime& runtime, Registries& registries, const eng::ObjRef& counter, CountSource source,
             const std::shared_ptr<eng::Text>& text, CountOptions options) {
  if (!alive(counter)) return;
  counter->setFlag("addingDiff", false);
  eng::WeakObj weak = counter;
  std::weak_ptr<eng::Text> weakText = text;
  runtime.addEnterFrame(
      [weak, weakText, &registries, source = std::move(source), options = std::move(options)]() {
        auto c = weak.lock();
        if (!alive(c)) return;
        const double count = c->number("count");
        const double target = c->number("targetCount");
        if (auto t = weakText.lock(); alive(t)) t->setText(Helpers::addThous(std::round(count)) + options.suffix);
        if (target != count && !c->flag("addingDiff")) {
          c->setFlag("addingDiff", true);
          startRun(registries, c, weakText, options.seconds);
        } else if (target != count && c->flag("onChange")) {
          // The owner moves the target itself: follow each change with a further run.
          c->setFlag("addingDiff", true);
          startRun(registries, c, weakText, options.seconds);
        } else if (source) {
          // Without onChange this is also read during a run: that run keeps its planned target,
          // and the next one heads for the new value.
          if (auto v = source()) c->setNumber("targetCount", *v);
        }
      },
      weak);
}

}  // namespace plumora
