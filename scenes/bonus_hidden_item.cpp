/*
 * Runs a pick game as an overlay scene: it lays out shuffled, covered prizes, adds up the coins
 * found and passes the total to the player model and the play scene. A tap goes to uncover, which
 * shuts pickLock_ and starts two tweens; when the second ends, reveal applies the prize and either
 * reopens picking or sets over_ and starts cascade. cascade sends the other cells through the same
 * two methods, with a mode that decides whether coins still count. endGame follows on a timer and
 * must come after the last reveal, because it reads bonusAmount_ just once.
 */
#include "scenes/bonus_hidden_item.h"

#include <cmath>

#include "app/display_config.h"
#include "app/helpers.h"
#include "app/pictures.h"
#include "app/registries.h"
#include "app/sound.h"
#include "dialogs/dialog_queue.h"
#include "engine/engine.h"
#include "machines/records.h"
#include "model/player_model.h"
#include "platform/analytics.h"
#include "scenes/play_selection.h"
#include "slots/rules/bonuses.h"

namespace plumora {
namespace {

constexpr const char* kFallbackMachine = "cupcakeCarnage";
constexpr double kShadowOffset = 3;

const machines::MachineTheme& themeOf(const Selection& selection) {
  if (selection.slotTheme) return *selection.slotTheme;
  return machines::themeFor(kFallbackMachine);
}

eng::Color textColor(const std::optional<machines::Color>& c) {
  if (!c) return {1, 1, 1, 1};
  return {static_cast<float>(c->r), static_cast<float>(c->g), static_cast<float>(c->b), 1};
}

}  // namespace

HiddenItemBonus::HiddenItemBonus(BonusServices services) : services_(std::move(services)) {}

HiddenItemBonus::~HiddenItemBonus() = default;

// The guard ties the callback to lifetime_, so a timer that fires after the scene is gone does not
// touch the freed object.
void HiddenItemBonus::later(double ms, std::function<void()> fn) {
  services_.registries.timer(ms, lifetime_.guard([fn = std::move(fn)](eng::TimerEvent&) { fn(); }));
}

void HiddenItemBonus::create(eng::SceneEvent&) { build(); }

void HiddenItemBonus::show(eng::SceneEvent& event) {
  if (event.phase != eng::ScenePhase::will) return;
  auto& display = services_.engine.display();
  for (int i = 0; i < 3; ++i) display.newGroup(view());
  services_.captureGroup = view();
}

void HiddenItemBonus::build() {
  auto& display = services_.engine.display();
  const ScreenMetrics& screen = services_.screen;
  const auto play = services_.machine.lock();
  machine_ = services_.selection.selectedSlots.empty() ? kFallbackMachine : services_.selection.selectedSlots;
  // The prizes are multiples of the line bet of the spin that won the game, saved with it.
  const auto& pending = services_.model.pendingBonus();
  // Without a saved game the play scene's current bet serves; with neither, the bet is 0 and each
  // coin prize becomes 0.
  bet_ = pending ? pending->lineBet : (play ? play->bet() : 0);
  const machines::HiddenItemLayout& layout = themeOf(services_.selection).hiddenItem;
  const eng::BaseDir dir = play ? play->directory() : eng::BaseDir::resources;

  auto background = display.newGroup(view());
  auto grid = display.newGroup(view());
  auto counter = display.newGroup(view());

  auto bg = display.newImageRect(background, layout.bg, DisplayConfig::kBackgroundWidth, screen.h, dir);
  bg->name = "bonus.bg";
  bg->x = screen.centerX;
  bg->y = screen.centerY;
  bg->addTouchListener([](eng::TouchEvent&) { return true; });
  bg->addTapListener([](eng::TapEvent&) { return true; });

  buildCounter(counter);

  const rules::HiddenItemTable& table = rules::bonuses.hiddenItem;
  std::vector<rules::Prize> prizes(table.contents.begin(), table.contents.end());
  services_.helpers.shuffle(prizes);

  const int columns = table.columns;
  // Rounds up so that a part-filled last row counts: 10 prizes in 4 columns would give (10 + 3) /
  // 4 = 3 rows.
  const int rows = (static_cast<int>(prizes.size()) + columns - 1) / columns;
  grid->x = themeOf(services_.selection).hiddenItemX(screen.centerX);
  grid->y = themeOf(services_.selection).hiddenItemY(screen.centerY);
  const double x0 = -(columns - 1) * layout.wMargin / 2.0;
  const double y0 = -(rows - 1) * layout.hMargin / 2.0;

  cells_.reserve(prizes.size());
  for (size_t i = 0; i < prizes.size(); ++i) {
    Cell cell;
    cell.contents = prizes[i];
    // A multiple of 5 at a line bet of 20 is stored as 100 coins, so reveal can add the amount as
    // it is.
    if (cell.contents.kind == rules::Prize::Kind::coins) cell.contents.amount *= bet_;
    cell.group = display.newGroup(grid);
    cell.group->name = "bonus.cell." + std::to_string(i + 1);
    cell.group->x = x0 + static_cast<double>(static_cast<int>(i) % columns) * layout.wMargin;
    cell.group->y = y0 + static_cast<double>(static_cast<int>(i) / columns) * layout.hMargin;

    switch (cell.contents.kind) {
      case rules::Prize::Kind::coins: {
        eng::TextDef def;
        def.text = Helpers::addThous(cell.contents.amount);
        def.font = layout.font;
        def.fontSize = layout.fontSize;
        def.color = textColor(layout.color);
        def.align = eng::TextAlign::center;
        // A soft shadow keeps the figure readable on every machine's artwork.
        auto prize = display.newGroup(cell.group);
        eng::TextDef shadowDef = def;
        shadowDef.color = {0, 0, 0, 0.45f};
        shadowDef.y = kShadowOffset;
        display.newText(prize, shadowDef);
        display.newText(prize, def)->name = cell.group->name + ".amount";
        Helpers::checkWidth(*prize, kPrizeFit, 0, true);
        // Must be read before the prize is shrunk to 0.1 below: uncover grows the prize back to
        // this scale, not to 1, so a long figure stays within kPrizeFit.
        cell.fittedScale = prize->xScale;
        cell.bg = prize;
        break;
      }
      case rules::Prize::Kind::ends: cell.bg = display.newImage(cell.group, layout.ends, dir); break;
      case rules::Prize::Kind::all: cell.bg = display.newImage(cell.group, layout.all, dir); break;
    }
    cell.bg->name = cell.group->name + ".prize";
    cell.bg->alpha = 0;
    cell.bg->xScale = cell.bg->yScale = 0.1;
    cell.item = display.newImage(cell.group, layout.item, dir);
    cell.item->name = cell.group->name + ".cover";

    // The listener finds its cell by index, because this local cell is moved into cells_ at the
    // end of the pass.
    const size_t index = i;
    cell.group->addTapListener([this, index](eng::TapEvent&) {
      if (pickLock_) uncover(index, Mode::reward);
      return true;
    });

    cell.group->xScale = cell.group->yScale = 0.5;
    cell.group->alpha = 0;
    eng::TweenDef in;
    in.xScale = in.yScale = 1;
    in.alpha = 1;
    in.time = 500;
    in.delay = static_cast<double>(i + 1) * kCascadeStepMs;
    in.ease = eng::easing::outBack;
    services_.registries.transition(cell.group, std::move(in));
    cells_.push_back(std::move(cell));
  }
  services_.analytics.designEvent("Machines:" + machine_ + ":bonus", 1);
}

void HiddenItemBonus::buildCounter(const eng::GroupRef& layer) {
  auto& display = services_.engine.display();
  const machines::HiddenItemLayout& layout = themeOf(services_.selection).hiddenItem;
  auto group = display.newGroup(layer);
  group->name = "bonus.counter";
  auto icon = display.newImage(group, pictures::coin);
  eng::TextDef def;
  def.text = "0";
  def.font = layout.coins.font;
  def.fontSize = layout.coins.fontSize;
  def.align = eng::TextAlign::left;
  auto text = display.newText(group, def);
  text->name = "bonus.total";
  text->anchorX = 0;
  text->x = icon->width() / 2 + kCounterGap;
  text->setNumber("count", 0);
  text->setNumber("targetCount", 0);
  // reveal only raises bonusAmount_; this callback passes the new target to the counter, which
  // moves the text towards it.
  services_.helpers.countMe(
      text, [this]() -> std::optional<double> { return static_cast<double>(bonusAmount_); }, text);

  // The figure grows while it counts: keep the pair centred on the layout position.
  const double cx = services_.screen.centerX + layout.coins.x;
  const double cy = services_.screen.centerY + layout.coins.y;
  std::weak_ptr<eng::Group> weak = group;
  auto handle = services_.engine.runtime().addEnterFrame(
      [weak, cx, cy] {
        auto g = weak.lock();
        if (!g || g->isRemoved()) return;
        const eng::Bounds b = g->localBounds();
        // The group's origin is not the middle of the pair: bounds from -20 to 100 have their
        // middle at 40, so the group goes to cx - 40.
        g->x = cx - (b.xMin + b.xMax) / 2;
        g->y = cy;
      },
      group);
  services_.registries.frameListener(handle);
}

// The cascade calls this for open cells too, so done is set at once, before the tweens, and a cell
// can pay only once. pickLock_ stays shut until reveal, about kCoverMs + kPrizeMs = 1000 ms later.
void HiddenItemBonus::uncover(size_t index, Mode mode) {
  if (index >= cells_.size() || ended_) return;
  Cell& cell = cells_[index];
  if (cell.done) return;
  pickLock_ = false;
  services_.sound.playEffect("sfx/collect3");
  cell.done = true;

  eng::TweenDef away;
  away.xScale = away.yScale = 0.1;
  away.alpha = 0;
  away.time = kCoverMs;
  away.ease = eng::easing::inBack;
  services_.registries.transition(cell.item, std::move(away));

  eng::TweenDef in;
  in.xScale = in.yScale = cell.fittedScale;
  in.alpha = 1;
  in.time = kPrizeMs;
  in.delay = kCoverMs;
  in.ease = eng::easing::outElastic;
  in.onComplete = lifetime_.guard([this, index, mode] { reveal(index, mode); });
  services_.registries.transition(cell.bg, std::move(in));
}

// Coins count for reward and add but not for gameOver, where the remaining prizes are merely
// shown. An "ends" or "all" opened by the cascade does nothing, so it cannot start a second
// cascade or end timer.
void HiddenItemBonus::reveal(size_t index, Mode mode) {
  const Cell& cell = cells_[index];
  switch (cell.contents.kind) {
    case rules::Prize::Kind::coins:
      if (mode != Mode::gameOver) {
        services_.sound.playEffect("sfx/coin");
        bonusAmount_ += cell.contents.amount;
      }
      break;
    case rules::Prize::Kind::ends:
      if (mode == Mode::reward) {
        over_ = true;
        cascade(Mode::gameOver);
        services_.sound.playEffect("sfx/fail");
        later(kEndMs, [this] { endGame(); });
      }
      break;
    case rules::Prize::Kind::all:
      if (mode == Mode::reward) {
        over_ = true;
        services_.sound.playEffect("sfx/slot1");
        cascade(Mode::add);
        // With ten cells the last cover starts to go at 1000 ms and its prize is revealed at about
        // 2000 ms, so its coins are in before endGame reads the total at kEndMs = 3000.
        later(kEndMs, [this] { endGame(); });
      }
      break;
  }
  // Reveals from the cascade pass here too; over_ keeps them from reopening the picks.
  if (!over_) pickLock_ = true;
}

// Every cell gets a time slot, even an open one, which uncover then skips: if the third cell is
// already open, nothing happens at 300 ms.
void HiddenItemBonus::cascade(Mode mode) {
  for (size_t k = 0; k < cells_.size(); ++k)
    later(static_cast<double>(k + 1) * kCascadeStepMs, [this, k, mode] { uncover(k, mode); });
}

void HiddenItemBonus::endGame() {
  if (ended_) return;
  ended_ = true;
  // Everything below runs on the game: the overlay goes away while the win is presented.
  const BonusServices game = services_;
  // The name and the total are copied like the services, so nothing after hideOverlay depends on
  // this scene still existing.
  const std::string machine = machine_;
  const int64_t total = bonusAmount_;
  game.engine.scenes().hideOverlay(eng::SceneEffect::fade, kHideMs);

  const auto& pending = game.model.pendingBonus();
  // Read before settleBonus clears the saved game that holds it.
  const int64_t stake = pending ? pending->totalBet : 0;
  // Paid and the debt cleared in one write before anything is presented.
  game.model.settleBonus(total);

  const auto play = game.machine.lock();
  if (play && total > 0) play->addWinnings(total, 0);
  const int64_t winnings = play ? play->winnings() : 0;
  if (play) play->bonusEnded();
  // winnings is also 0 when the play scene is gone, so past this return play is known to be set.
  if (winnings <= 0) {
    game.analytics.designEvent("Machines:" + machine + ":bonus:lose");
    return;
  }
  // The win must exceed twice the stake: at a stake of 100, 200 is not enough and 201 is.
  // takeRatingRequest is tested last, so a smaller win does not take the request.
  if (winnings > 2 * (stake > 0 ? stake : play->totalBet()) && game.model.takeRatingRequest()) {
    game.dialogs.append({RateDialog{}});
  }
  play->payBonus();
  game.analytics.designEvent("Machines:" + machine + ":bonus:winnings", static_cast<double>(winnings));
  game.analytics.designEvent("Machines:" + machine + ":bonus:win");
}

}  // namespace plumora
