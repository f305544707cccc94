// The end-of-spin evaluation of the reel set and what it shows: the bonus
// trigger with its wiggling bonus symbols, the hand-over of the line wins to the
// play scene, and the win presentation cycling through the winning lines until
// the next spin or a change of lines stops it.
#include <algorithm>
#include <utility>

#include "app/registries.h"
#include "app/sound.h"
#include "app/stats.h"
#include "engine/display.h"
#include "engine/easing.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "slots/slot_machine.h"

namespace plumora::slots {
namespace {

constexpr double kLineShowMs = 1000;
constexpr double kLineInMs = 200;
constexpr double kLineOutMs = 100;
constexpr double kSelectorScale = 0.9;
constexpr double kSelectorRadius = 10;
constexpr double kSelectorStroke = 10;
constexpr double kSelectorAlpha = 0.5;
constexpr double kStaggerMs = 20;  // per tile of a win, left to right

}  // namespace

void SlotMachine::checkBonus() {
  const rules::Grid grid = visibleGrid();
  bonusMatches.clear();
  for (const auto& cell : rules::findBonusSymbols(payRules_, grid))
    bonusMatches.push_back(resultGrid[cell.r - 1].at(cell.t));
  if (static_cast<int>(bonusMatches.size()) >= rules::kBonusTrigger) {
    bonusShowing_ = true;
    highlightBonuses();
    sound_.playEffect("sfx/slot1");
    openBonusLater();
    return;
  }
  bonusMatches.clear();
  checkLines();
}

void SlotMachine::openBonusLater() {
  std::weak_ptr<SlotMachine> self = weak_from_this();
  // Every control stays locked until the pick game has ended (bonusEnded): a spin, a change
  // of bet or a way home in between would pay twice, change the prizes or lose the game.
  setControls(false, true);
  registries_.timer(kBonusDelayMs, [self](eng::TimerEvent&) {
    auto set = self.lock();
    if (!set || set->group->isRemoved()) return;
    set->host_.showBonusRound();
  });
}

void SlotMachine::resumeBonus() { openBonusLater(); }

void SlotMachine::bonusEnded() { setControls(true, true); }

void SlotMachine::checkLines() {
  const rules::SpinResult result = rules::checkLines(payRules_, visibleGrid(), host_.lines(), host_.bet());
  std::vector<TileLineWin> wins;
  for (const auto& win : result.lineWins) {
    TileLineWin tiles{win.line, win.type, win.amount, {}};
    for (const auto& cell : win.matchLocations) tiles.matchLocations.push_back(resultGrid[cell.r - 1].at(cell.t));
    wins.push_back(std::move(tiles));
  }
  if (!wins.empty()) {
    host_.addWinnings(result.winnings, result.freespins);
    const bool freeSpins = host_.freespins() != 0;
    host_.win(freeSpins ? rules::WinKind::freeSpins : rules::WinKind::coins);
    // A free-spin award pays none of the coin lines: only what is paid is shown as a win.
    if (freeSpins) std::erase_if(wins, [](const TileLineWin& w) { return w.type != rules::WinKind::freeSpins; });
    winningLines(std::move(wins));
  } else {
    host_.lose();
  }
  setControls(true, true);
}

eng::TweenHandle SlotMachine::presentationTween(const eng::ObjRef& obj, eng::TweenDef def) {
  auto h = engine_.tweens().to(obj, obj ? registries_.motion.calm(*obj, std::move(def)) : std::move(def));
  presentationTweens.push_back(h);
  return h;
}

eng::TimerHandle SlotMachine::presentationTimer(double ms, std::function<void()> fn) {
  auto h = engine_.timers().performWithDelay(ms, [fn = std::move(fn)](eng::TimerEvent&) { fn(); });
  presentationTimers.push_back(h);
  return h;
}

void SlotMachine::winningLines(std::vector<TileLineWin> wins) {
  if (presenting()) stopPresentation();  // one presentation at a time
  cancelWinningLines = false;
  lineWins_ = std::move(wins);
  if (lineWins_.empty()) return;
  showLineWin(0);
  watch();
}

void SlotMachine::showLineWin(std::size_t index) {
  if (isSpinning || index >= lineWins_.size()) return;
  // A long presentation starts new handles every second; forget the finished ones.
  std::erase_if(presentationTweens, [this](eng::TweenHandle h) { return !engine_.tweens().isRunning(h); });
  std::erase_if(presentationTimers, [this](eng::TimerHandle h) { return !engine_.timers().isRunning(h); });
  std::erase_if(selectors_, [](const eng::ObjRef& s) { return s->isRemoved(); });

  const TileLineWin& win = lineWins_[index];
  const eng::GroupRef graphic = line[win.line - 1];
  presentationTween(graphic, {.time = kLineInMs, .alpha = 1.0});

  eng::Display& display = engine_.display();
  const auto& colour = theme_.winningColor;
  int i = 0;
  for (const auto& tile : win.matchLocations) {
    ++i;
    const double stagger = kStaggerMs * i;
    auto selector =
        display.newRoundedRect(group, (tile->reelID - 1) * double(theme_.tileWidth), tile->y(),
                               kSelectorScale * theme_.tileWidth, kSelectorScale * theme_.tileHeight, kSelectorRadius);
    selector->name = "selector";
    selector->setFillColor(0, 0, 0, 0);
    selector->strokeWidth = kSelectorStroke;
    selector->setStrokeColor(float(colour.r), float(colour.g), float(colour.b), 1);
    selector->blendMode = eng::BlendMode::add;
    selector->alpha = 0;
    selectors_.push_back(selector);
    presentationTween(selector, {.time = 150, .delay = stagger, .alpha = kSelectorAlpha});
    presentationTween(selector, {.time = 100, .delay = 150 + stagger, .alpha = 0.0});
    presentationTween(selector, {.time = 150, .delay = 250 + stagger, .alpha = kSelectorAlpha});
    std::weak_ptr<eng::DisplayObject> weakSelector = selector;
    presentationTween(selector, {.time = 50, .delay = kLineShowMs, .alpha = 0.0, .onComplete = [weakSelector] {
                                   if (auto s = weakSelector.lock()) s->removeSelf();
                                 }});
    wiggle(tile->img, i);
  }

  std::weak_ptr<SlotMachine> self = weak_from_this();
  presentationTimer(kLineShowMs, [self, index] {
    auto set = self.lock();
    if (!set || set->group->isRemoved()) return;
    const TileLineWin& shown = set->lineWins_[index];
    set->presentationTween(set->line[shown.line - 1], {.time = kLineOutMs, .alpha = 0.0});
    set->showLineWin((index + 1) % set->lineWins_.size());
  });
}

void SlotMachine::wiggle(const std::shared_ptr<eng::Image>& img, int index) {
  if (std::find(wiggled_.begin(), wiggled_.end(), img) == wiggled_.end()) wiggled_.push_back(img);
  const double start = kStaggerMs * index;
  presentationTween(img, {.time = 200, .delay = start, .ease = eng::easing::inBounce, .xScale = 1.1, .yScale = 1.1});
  presentationTween(img, {.time = 100, .delay = start + 200, .ease = eng::easing::inOutExpo, .rotation = 10.0});
  presentationTween(img, {.time = 150, .delay = start + 300, .ease = eng::easing::inOutExpo, .rotation = -20.0});
  presentationTween(img, {.time = 100, .delay = start + 450, .ease = eng::easing::inOutExpo, .rotation = 0.0});
  presentationTween(img,
                    {.time = 100, .delay = start + 550, .ease = eng::easing::outQuad, .xScale = 1.0, .yScale = 1.0});
}

void SlotMachine::highlightBonuses() {
  if (isSpinning || bonusMatches.empty()) return;
  std::erase_if(presentationTweens, [this](eng::TweenHandle h) { return !engine_.tweens().isRunning(h); });
  std::erase_if(presentationTimers, [this](eng::TimerHandle h) { return !engine_.timers().isRunning(h); });
  int i = 0;
  for (const auto& tile : bonusMatches) wiggle(tile->img, ++i);
  std::weak_ptr<SlotMachine> self = weak_from_this();
  presentationTimer(kStaggerMs * static_cast<double>(bonusMatches.size()) + kLineShowMs, [self] {
    auto set = self.lock();
    if (set && !set->group->isRemoved()) set->highlightBonuses();
  });
  // The same watcher as the win presentation ends it when the next spin starts.
  watch();
}

void SlotMachine::watch() {
  if (watcher_) return;
  std::weak_ptr<SlotMachine> self = weak_from_this();
  watcher_ = engine_.runtime().addEnterFrame([self] {
    auto set = self.lock();
    if (!set) return;
    // A change of lines ends the win presentation; the bonus one runs until the next spin.
    const bool cancelled = set->cancelWinningLines && !set->bonusShowing_;
    if (set->isSpinning || cancelled || set->group->isRemoved()) set->stopPresentation();
  });
}

void SlotMachine::stopPresentation() {
  cancelWinningLines = false;
  bonusShowing_ = false;
  if (watcher_) engine_.runtime().remove(watcher_);
  watcher_ = {};
  for (auto h : std::exchange(presentationTimers, {})) engine_.timers().cancel(h);
  for (auto h : std::exchange(presentationTweens, {})) engine_.tweens().cancel(h);
  for (const auto& img : std::exchange(wiggled_, {})) {
    img->xScale = img->yScale = 1;
    img->rotation = 0;
  }
  for (const auto& selector : std::exchange(selectors_, {}))
    if (!selector->isRemoved()) selector->removeSelf();
}

}  // namespace plumora::slots
