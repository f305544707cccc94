// Building a reel set, starting a spin and the tile step that moves, wraps and
// rests each tile; the end of a spin hands the visible grid to the evaluation
// (win_presentation.cpp).
#include "slots/slot_machine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/registries.h"
#include "app/sound.h"
#include "app/stats.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/easing.h"
#include "engine/engine.h"
#include "engine/events.h"

namespace plumora::slots {
namespace {

// Sound calls for the spin music share this one channel: spin() starts or raises it and endSpin()
// lowers or stops it, so music started elsewhere would not follow them.
constexpr int kMusicChannel = Sound::kMusicChannel;
constexpr double kMusicFullVolume = 1;
// Looped music is lowered to this level between spins instead of stopped, so the next spin can
// fade the same running track back up.
constexpr double kMusicRestVolume = 0.05;
constexpr double kMusicRestFadeSeconds = 2.5;
constexpr double kMusicBackFadeSeconds = 0.5;
constexpr double kLineFadeMs = 200;

}  // namespace

// Setup and theme are kept as references, like the objects in the binding, so they must outlive
// the reel set; the machine's name is copied. Nothing is displayed until build() runs.
SlotMachine::SlotMachine(const SlotBinding& binding, const rules::Setup& setup, const machines::MachineTheme& theme)
    : engine_(binding.engine),
      registries_(binding.registries),
      sound_(binding.sound),
      publicStats_(binding.publicStats),
      host_(binding.host),
      rng_(binding.rng),
      source_(binding.source),
      machine_(binding.machine),
      setup_(setup),
      theme_(theme),
      payRules_(setup) {}

SlotMachine::~SlotMachine() {
  // The watcher is registered with the engine's runtime and would stay there after this object is
  // gone.
  if (watcher_) engine_.runtime().remove(watcher_);
}

std::shared_ptr<SlotMachine> SlotMachine::create(const SlotBinding& binding, const eng::GroupRef& parent, int reels,
                                                 int rows, const rules::Setup& setup,
                                                 const machines::MachineTheme& theme) {
  if (reels != kReels || rows != kRows) throw std::invalid_argument("a reel set has 5 reels of 3 visible rows");
  if (!binding.rng.built()) throw std::logic_error("the symbol draw's table is not built");
  // make_shared cannot reach the private constructor, hence the plain new. Shared ownership
  // matters: spin() and step() call weak_from_this(), which gives an empty pointer for an object
  // no shared_ptr owns.
  std::shared_ptr<SlotMachine> set(new SlotMachine(binding, setup, theme));
  set->build(parent, reels, rows);
  return set;
}

void SlotMachine::build(const eng::GroupRef& parent, int reelCount, int rows) {
  eng::Display& display = engine_.display();
  const double h = theme_.tileHeight;
  rows_ = rows;
  group = display.newGroup(parent);
  group->name = "slotM";

  bg = display.newImageRect(group, theme_.slotBG.img, theme_.slotBG.width, theme_.slotBG.height, host_.directory());
  bg->name = "slotBG";
  bg->x = theme_.slotBG.width / 2.0 - theme_.tileWidth / 2.0;
  bg->y = theme_.slotBG.height / 2.0 + h / 2.0;

  reels.reserve(reelCount);
  for (int r = 1; r <= reelCount; ++r) {
    Reel& reel = reels.emplace_back(rows);
    reel.view = display.newGroup(group);
    reel.view->name = "reel" + std::to_string(r);
    // Reels are spaced by the tile height because each tile's container is an h by h square.
    reel.view->x = (r - 1) * h;
    // Two tiles more than the visible rows: position 1 waits hidden above the window and position
    // rows + 2 below it. With 3 rows, positions 2 to 4, at y = h to 3h, are the visible ones.
    for (int k = 1; k <= rows + 2; ++k) {
      auto tile = std::make_shared<Tile>();
      tile->view = display.newContainer(reel.view, h, h);
      tile->view->name = "tile";
      tile->view->y = (k - 1) * h;
      tile->pos = k;
      tile->reelID = r;
      // The opening symbols come from the same number source as the spins, so a scripted source
      // must supply these draws, reel by reel and top to bottom, before those of the first spin.
      const rules::Symbol& symbol = rng_.returnRandomTile(source_);
      tile->type = symbol.type;
      setSymbol(*tile, symbol);
      reel.tiles.push_back(std::move(tile));
    }
  }
  resultGrid.assign(reelCount, {});
  buildLines();
  createLines();
}

// Swaps the picture and identity of a tile in place, leaving its position and motion alone. The
// tile keeps a pointer to `symbol`, so pass one that lives as long as the tile, never a temporary.
void SlotMachine::setSymbol(Tile& tile, const rules::Symbol& symbol) {
  if (tile.img) tile.img->removeSelf();
  const double edge = symbol.image.size.value_or(theme_.tileImgWidth);
  const std::string path = "machines/" + machine_ + "/images/tiles/" + symbol.image.src + ".png";
  tile.img = engine_.display().newImageRect(tile.view, path, edge, edge, host_.directory());
  tile.img->name = "symbol";
  tile.tile = &symbol;
  tile.id = symbol.id;
  tile.name = symbol.name;
}

void SlotMachine::buildLines() { linePositions = rules::buildLines(static_cast<int>(reels.size()), rows_); }

void SlotMachine::createLines() {
  eng::Display& display = engine_.display();
  eng::Random& random = engine_.random();
  lines = display.newGroup(group);
  lines->name = "lines";
  line.clear();
  for (std::size_t i = 0; i < linePositions.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    std::vector<eng::Point> points;
    // Cells count from 1 and row 0 is the hidden top tile. With tile width and height both 100,
    // reel 2, row 3 becomes (100, 300): the x of the second reel and the y of its fourth tile.
    for (const auto& cell : linePositions[i])
      points.push_back({cell.r * double(theme_.tileHeight) - theme_.tileWidth, cell.t * double(theme_.tileHeight)});
    auto graphic = display.newGroup(lines);
    graphic->name = "line" + std::to_string(number);
    auto shadow = display.newLine(graphic, points);
    shadow->strokeWidth = 7;
    shadow->setStrokeColor(0, 0, 0, 0.2f);
    auto stroke = display.newLine(graphic, points);
    stroke->strokeWidth = 5;
    // Values from 0.5 to 1 keep the strokes bright. The three draws are separate statements
    // because the order in which function arguments are evaluated is not fixed, and a seeded
    // generator would then not give repeatable colours.
    const float red = random.random(50, 100) / 100.0f;
    const float green = random.random(50, 100) / 100.0f;
    const float blue = random.random(50, 100) / 100.0f;
    stroke->setStrokeColor(red, green, blue, 1);
    // The first three lines are the rows; the others are spread so crossings stay apart.
    if (number >= 4) graphic->y += random.random(-3, 3) * 10;
    graphic->toFront();
    graphic->alpha = 0;
    line.push_back(std::move(graphic));
  }
}

void SlotMachine::toggleLines(int amount, bool hideAll) {
  // Bounded by the graphics that exist as well as by the host's limit, so the loops cannot index
  // past the end of `line`.
  const int shown = std::min<int>(host_.maxLines(), static_cast<int>(line.size()));
  if (hideAll) {
    for (int i = 0; i < shown; ++i) {
      // A fade still running (a line change or the win presentation) would bring it back.
      engine_.tweens().cancel(line[i].get());
      line[i]->alpha = 0;
    }
    return;
  }
  cancelWinningLines = true;
  for (int i = 0; i < shown; ++i) {
    eng::TweenDef fade;
    fade.time = kLineFadeMs;
    fade.alpha = i < amount ? 1.0 : 0.0;
    registries_.transition(line[i], std::move(fade));
  }
}

std::optional<std::int64_t> SlotMachine::getMaxBet() const { return rules::getMaxBet(static_cast<int>(host_.level())); }

std::vector<std::int64_t> SlotMachine::availableBets() const {
  std::vector<std::int64_t> open;
  for (std::int64_t amount : rules::betsOpenAt(static_cast<int>(host_.level())))
    if (amount >= 1) open.push_back(amount);
  return open;
}

int SlotMachine::wrapsPerSpin(int reel) const { return rules::wrapsPerSpin(theme_.spinTime, theme_.reelDelay, reel); }

void SlotMachine::setControls(bool enabled, bool withSpinButton) {
  // Spinning locks the spin button first and the other controls last, so it passes false here to
  // leave the button as it is.
  if (withSpinButton) host_.setControlEnabled(Control::spinButton, enabled);
  for (Control c : {Control::menuBtn, Control::maxLinesButton, Control::payTableButton, Control::linesLess,
                    Control::linesMore, Control::betLess, Control::betMore})
    host_.setControlEnabled(c, enabled);
}

void SlotMachine::spin() {
  if (isSpinning) return;
  const std::string music = "machines/" + machine_ + "/music/spin";
  if (theme_.musicLooped.value_or(false)) {
    // spinCount is raised further down, so 0 still means that no spin has started the loop. Later
    // spins find the track playing quietly and raise its volume instead of starting it again.
    if (spinCount == 0) {
      sound_.playSFX(music, eng::PlayOptions{kMusicChannel, -1}, "wav");
      // The fades start from the recorded volume, which this sets with the channel's.
      sound_.setVolume(kMusicChannel, kMusicFullVolume);
    } else {
      sound_.fade(kMusicChannel, kMusicFullVolume, kMusicBackFadeSeconds);
    }
  } else {
    sound_.setVolume(kMusicChannel, kMusicFullVolume);
    sound_.playSFX(music, std::nullopt, "wav", kMusicChannel);
  }
  ++spinCount;
  host_.setControlEnabled(Control::spinButton, false);
  toggleLines(0, true);

  // Read once, before the stake is taken, so the host and both analytics events get the same
  // figure.
  const std::int64_t totalBet = host_.totalBet();
  // The result is settled here, before a reel moves; the motion afterwards reveals this grid.
  // decide() reads the host's lines and bet, and as an argument it is evaluated before stake() can
  // change anything.
  decidedGrid_ = drawSpin();
  host_.stake(totalBet, decide(decidedGrid_));
  host_.designEvent("slots:bet", static_cast<double>(totalBet));
  host_.designEvent("Machines:" + machine_ + ":bet", static_cast<double>(totalBet));

  isSpinning = true;
  // A spin can be shortened to a twentieth of its time but not lengthened. This must be set before
  // the timers below, which already use scaled().
  timeScale_ = std::clamp(host_.spinTimeScale(), 0.05, 1.0);
  // The timers hold a weak pointer, so one that fires after the reel set has been destroyed does
  // nothing.
  std::weak_ptr<SlotMachine> self = weak_from_this();
  reelStarts_.clear();
  for (std::size_t i = 0; i < reels.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    reels[i].isSpinning = true;
    // Reel r waits r delays before it starts, and startReel() also gives it a larger step count,
    // so the stops run from left to right. The handles are kept for quickStop(), which must cancel
    // starts still pending.
    reelStarts_.push_back(registries_.timer(scaled(r * theme_.reelDelay), [self, r](eng::TimerEvent&) {
      if (auto set = self.lock()) set->startReel(r);
    }));
  }
  // rest() fills these columns by position, while the last spin left them keyed by row; stale
  // entries would mix the two numberings.
  resultGrid.assign(reels.size(), {});
  host_.resetWinnings();
  publicStats_.add("Slot Machine Spins", 1, "dynamic", StatOptions{.order = 50});
  host_.designEvent("slots:spins", 1);
  host_.designEvent("Machines:" + machine_ + ":spins", 1);
  setControls(false, false);
}

rules::Grid SlotMachine::drawSpin() {
  // In the order the moving reels wrap their tiles (every move wraps one into each reel still
  // moving, reel 1 first), so a seed or a scripted source gives the grid it gave when the
  // tiles drew as they wrapped. A reel's last wrap rests in the hidden top row; the `rows`
  // before it fill rows 1..rows, latest first.
  const int reelCount = static_cast<int>(reels.size());
  std::vector<int> wraps(static_cast<std::size_t>(reelCount));
  int longest = 0;
  for (int r = 1; r <= reelCount; ++r) {
    wraps[r - 1] = wrapsPerSpin(r);
    longest = std::max(longest, wraps[r - 1]);
    reels[r - 1].drawn.clear();
    reels[r - 1].nextDrawn = 0;
  }
  rules::Grid grid;
  grid.reels = reelCount;
  grid.rows = rows_;
  for (int m = 1; m <= longest; ++m)
    for (int r = 1; r <= reelCount; ++r) {
      if (m > wraps[r - 1]) continue;
      const int id = reels[r - 1].feed.wrap(rng_, source_);
      reels[r - 1].drawn.push_back(id);
      // With 12 wraps and 3 rows, wrap 12 gives row 0, the hidden top, and is left out; wraps 11,
      // 10 and 9 fill rows 1, 2 and 3. A reel needs at least rows + 1 wraps for its whole column
      // to be set.
      if (const int row = wraps[r - 1] - m; row >= 1 && row <= rows_) grid.set(r, row, id);
    }
  return grid;
}

// Works out the payout without changing the host or the reels, so it can run before the motion
// starts.
SpinOutcome SlotMachine::decide(const rules::Grid& grid) const {
  SpinOutcome outcome;
  SpinShown& shown = outcome.shown;
  shown.lines = host_.lines();
  shown.reels = grid.reels;
  shown.rows = grid.rows;
  for (int r = 1; r <= grid.reels; ++r)
    for (int row = 1; row <= grid.rows; ++row) shown.grid.push_back(grid.at(r, row));
  // Enough bonus symbols end the evaluation here: coins, free spins and paid lines keep their
  // defaults, because the lines are not scored.
  if (static_cast<int>(rules::findBonusSymbols(payRules_, grid).size()) >= rules::kBonusTrigger) {
    outcome.bonusGame = true;
    return outcome;
  }
  const rules::SpinResult result = rules::checkLines(payRules_, grid, host_.lines(), host_.bet());
  if (result.freespins > 0)
    outcome.freeSpins = result.freespins;
  else
    outcome.coins = result.winnings;
  for (const auto& win : result.lineWins)
    shown.paidLines.push_back({win.line, win.amount, win.type == rules::WinKind::freeSpins});
  return outcome;
}

// At a scale of one third, 50 ms becomes 16. Short times can reach 0: the 10 ms gap between two
// tweens does at the lowest scale, 0.05.
double SlotMachine::scaled(double ms) const {
  // Whole milliseconds when shortened: a move of a third of 50 ms then ends within the frame it
  // is due in rather than a rounding later, so the cycle keeps its share of the time.
  return timeScale_ >= 1 ? ms : std::floor(ms * timeScale_);
}

void SlotMachine::startReel(int r) {
  // The display group can be removed while a start timer is still pending.
  if (group->isRemoved()) return;
  const double h = theme_.tileHeight;
  for (const auto& tile : reels[r - 1].tiles) {
    // A spin right after the last stop finds this reel still bouncing: settle it first, or the
    // wind-up and the bounce would both drive y and leave the tile off its row.
    engine_.tweens().cancel(tile->view.get());
    // A bounce strays at most a third of a tile from its row, so rounding brings the tile home:
    // with h = 100, y = 230 goes back to 200.
    tile->view->y = std::round(tile->view->y / h) * h;
    // This counts calls of step(), not wraps. From 10, the first call is the wind-up, the next
    // seven are moves and the ninth rests the tile: seven moves and so seven wraps in the reel.
    // wrapsPerSpin() must agree with this, or the tiles would rest on other symbols than the drawn
    // grid.
    tile->remainingSpins = theme_.spinTime + r * theme_.reelDelay;
    tile->spinState = SpinState::preSpin;
  }
  for (const auto& tile : reels[r - 1].tiles) step(tile);
}

// One beat of a tile's motion: wrap if needed, count down, then wind up, move one row or rest. The
// tween started here calls step() again when it completes, so the chain runs until the count is
// used up.
void SlotMachine::step(const std::shared_ptr<Tile>& tile) {
  const double h = theme_.tileHeight;
  const double speed = scaled(theme_.spinSpeed);
  eng::Tweens& tweens = engine_.tweens();
  // With 3 rows and h = 100 the lowest place is y = 400. A tile there stays; after its next move
  // it stands at 500 and returns to 0 with a new symbol. As this precedes the countdown, a tile
  // that wraps and rests in one call already shows its final symbol.
  if (tile->view->y > (rows_ + 1) * h) {
    tile->view->y = 0;
    Reel& reel = reels[tile->reelID - 1];
    // The spin was drawn at its tap; a wrap beyond what it drew (none is expected) draws live.
    const int id = reel.nextDrawn < reel.drawn.size() ? reel.drawn[reel.nextDrawn++] : reel.feed.wrap(rng_, source_);
    setSymbol(*tile, setup_.tile(id));
  }
  --tile->remainingSpins;
  if (tile->remainingSpins <= 1) return rest(tile);

  std::weak_ptr<SlotMachine> self = weak_from_this();
  std::weak_ptr<Tile> weakTile = tile;
  // Weak pointers keep a pending tween from holding the set or the tile alive.
  auto next = [self, weakTile] {
    auto set = self.lock();
    auto t = weakTile.lock();
    if (set && t) set->step(t);
  };
  const double y = tile->view->y;
  if (tile->spinState == SpinState::preSpin) {
    eng::TweenDef up;
    // The wind-up lifts the tile half its height, then drops it back to exactly y, as later moves
    // add whole tiles to that value. The second tween is delayed past the first so they don't both
    // drive y, and it alone continues the chain; otherwise the tile would step twice.
    up.time = 4 * speed;
    up.ease = eng::easing::inOutExpo;
    up.y = y - h / 2;
    tweens.to(tile->view, std::move(up));
    eng::TweenDef back;
    back.delay = 4 * speed + scaled(10);
    back.time = speed / 5;
    back.y = y;
    back.onComplete = next;
    tweens.to(tile->view, std::move(back));
    tile->spinState = SpinState::normalSpin;
    return;
  }
  if (tile->lastTransition) tweens.cancel(tile->lastTransition);
  eng::TweenDef move;
  move.time = speed;
  move.y = y + h;
  move.onComplete = next;
  tile->lastTransition = tweens.to(tile->view, std::move(move));
}

// Plays the stop and records the tile at once, without waiting for the bounce. The last tile
// therefore ends the spin while it is still moving, which is why startReel() settles the tiles
// first.
void SlotMachine::rest(const std::shared_ptr<Tile>& tile) {
  const double h = theme_.tileHeight;
  const double speed = scaled(theme_.spinSpeed);
  eng::Tweens& tweens = engine_.tweens();
  const double y = tile->view->y;
  eng::TweenDef drop;
  drop.time = speed;
  drop.y = y + h / 3;
  tweens.to(tile->view, std::move(drop));
  eng::TweenDef bounce;
  bounce.delay = speed + scaled(10);
  bounce.time = 3 * speed;
  bounce.ease = eng::easing::inOutExpo;
  bounce.y = y;
  tweens.to(tile->view, std::move(bounce));

  // Uses the y read before the tweens: with h = 100, y = 0 is position 1 and y = 200 is position
  // 3. Rounding absorbs small floating-point errors.
  const int position = static_cast<int>(std::lround((y + h) / h));
  resultGrid[tile->reelID - 1][position] = tile;
  ++stoppedCount;
  sound_.playEffect("sfx/reel-stop");
  // Hidden tiles count too: 5 reels of 5 tiles make 25.
  if (stoppedCount == static_cast<int>(reels.size()) * (rows_ + 2)) endSpin();
}

bool SlotMachine::quickStop() {
  if (!isSpinning || group->isRemoved()) return false;
  // Reels that have not started yet would otherwise begin to move after the spin has ended.
  for (auto h : std::exchange(reelStarts_, {})) engine_.timers().cancel(h);
  const double h = theme_.tileHeight;
  for (std::size_t i = 0; i < reels.size(); ++i) {
    Reel& reel = reels[i];
    // Sorts a copy, so the reel's own tile order stays as built.
    std::vector<std::shared_ptr<Tile>> order = reel.tiles;
    // A move left running would step its tile again after the stop.
    for (const auto& tile : order) engine_.tweens().cancel(tile->view.get());
    // Top to bottom as they stand; each takes the place and the symbol a full spin ends with
    // there: the last id drawn rests in the hidden top row, the ones before it below.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a->y() < b->y(); });
    const int drawn = static_cast<int>(reel.drawn.size());
    std::map<int, std::shared_ptr<Tile>> column;
    for (int position = 1; position <= static_cast<int>(order.size()); ++position) {
      const auto& tile = order[position - 1];
      tile->view->y = (position - 1) * h;
      tile->remainingSpins = 0;
      // With 12 ids drawn, position 1 takes index 11, the hidden top, and positions 2 to 4 take
      // 10, 9 and 8, matching rows 1 to 3 of drawSpin(). Where too few ids were drawn, the tile
      // keeps its symbol.
      if (const int index = drawn - position; index >= 0) setSymbol(*tile, setup_.tile(reel.drawn[index]));
      column[position] = tile;
    }
    reel.nextDrawn = reel.drawn.size();
    // Replaces whatever rest() had recorded for this reel with a full column, keyed by position
    // because endSpin() still has to trim it.
    resultGrid[i] = std::move(column);
  }
  sound_.playEffect("sfx/reel-stop");
  endSpin();
  return true;
}

void SlotMachine::endSpin() {
  // A quick stop can arrive when some tiles have already been counted; a leftover count would end
  // the next spin too early.
  stoppedCount = 0;
  isSpinning = false;
  for (auto& reel : reels) reel.isSpinning = false;
  // Must come before the bonus check, since trimming turns positions into the row numbers the
  // evaluation uses.
  trimResultGrid();
  checkBonus();
  if (theme_.musicLooped.value_or(false))
    sound_.fade(kMusicChannel, kMusicRestVolume, kMusicRestFadeSeconds);
  else
    engine_.audio().stop(kMusicChannel);
}

// With 3 rows, positions 2 to 4 become rows 1 to 3, and positions 1 and 5 are dropped. Run it once
// per spin: a second pass would take the rows for positions and shift the column again.
void SlotMachine::trimResultGrid() {
  for (auto& column : resultGrid) {
    std::map<int, std::shared_ptr<Tile>> visible;
    for (auto& [position, tile] : column)
      if (position >= 2 && position <= rows_ + 1) visible[position - 1] = tile;
    column = std::move(visible);
  }
}

// Gives correct rows only after trimming; before that the keys are positions, one higher than the
// row.
rules::Grid SlotMachine::visibleGrid() const {
  rules::Grid grid;
  grid.reels = static_cast<int>(reels.size());
  grid.rows = rows_;
  for (std::size_t r = 0; r < resultGrid.size(); ++r)
    for (const auto& [row, tile] : resultGrid[r])
      if (row >= 1 && row <= rows_) grid.set(static_cast<int>(r) + 1, row, tile->id);
  return grid;
}

}  // namespace plumora::slots
