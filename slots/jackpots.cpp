/*
 * Keeps the list of jackpots running and draws their badges. `start` loads the list and registers
 * `enterFrame`, which grows live entries, zeroes expired ones and schedules `replace` through a
 * short timer. Timers and badges refer to entries by position, so the order of the list must
 * survive saving and reading back. `replacing_` runs parallel to the list and allows one pending
 * replacement per position. Each badge has its own frame listener that calls `updateBadge`.
 */
#include "slots/jackpots.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/colors.h"
#include "app/helpers.h"
#include "app/theme.h"
#include "engine/display.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "model/game_save.h"

namespace plumora {

nlohmann::json JackpotEntry::toJson() const {
  return {{"machine", machine}, {"time", time}, {"increase", increase}, {"jackpot", jackpot}};
}

namespace {

// A whole number in 0 .. top, or nothing: a value the list cannot hold is no entry at all.
std::optional<int64_t> wholeIn(const nlohmann::json& v, int64_t top) {
  // Unsigned values come first because the library also counts them as integers: one above the
  // int64 range would turn negative in the next branch.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(top)) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < 0 || i > top) return std::nullopt;
    return i;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Tested before the cast, which is undefined for NaN or a number out of range. Fractions are
    // cut off, so 12.7 becomes 12.
    if (!std::isfinite(d) || d < 0 || d > static_cast<double>(top)) return std::nullopt;
    return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

}  // namespace

std::optional<JackpotEntry> JackpotEntry::fromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  auto field = [&j](const char* key, int64_t top) -> std::optional<int64_t> {
    const auto it = j.find(key);
    return it == j.end() ? std::nullopt : wholeIn(*it, top);
  };
  // A coarse bound that keeps the cast to int in range; `readFile` checks the id against the
  // catalogue.
  const auto machine = field("machine", 1000);
  const auto time = field("time", RecordRanges::kMaxTime);
  const auto increase = field("increase", RecordRanges::kMaxCoins);
  const auto jackpot = field("jackpot", RecordRanges::kMaxCoins);
  if (!machine || !time || !increase || !jackpot) return std::nullopt;
  return JackpotEntry{static_cast<int>(*machine), *time, *increase, *jackpot};
}

JackpotBadgeStyle JackpotBadgeStyle::fromTheme(const Theme& theme, const Colors& colors) {
  JackpotBadgeStyle s;
  const std::string k = "ui.menu.machines.jackpot";
  // Without the theme entry the defaults stay, the two colours included.
  if (!theme.has(k)) return s;
  s.bg = theme.picture(k).img;
  s.iconSize = theme.number(k + ".iconSize", s.iconSize);
  if (const auto* font = theme.find(k + ".font"); font && font->is_string()) s.font = font->get<std::string>();
  s.fontSize = theme.number(k + ".fontSize", s.fontSize);
  s.fontY = theme.number(k + ".fontY", s.fontY);
  s.white = {colors.white.r, colors.white.g, colors.white.b, 1};
  s.red = {colors.red.r, colors.red.g, colors.red.b, 1};
  return s;
}

Jackpots::Jackpots(JackpotsContext context) : ctx_(std::move(context)) {}

Jackpots::~Jackpots() {
  // The listener and the timers call into this object, so they must stop before its members go.
  ctx_.engine.runtime().remove(frameListener_);
  for (auto h : timers_) ctx_.engine.timers().cancel(h);
}

void Jackpots::start() {
  if (started()) return;
  // The list has to be there before the first frame step runs.
  load();
  frameListener_ = ctx_.engine.runtime().addEnterFrame([this] { enterFrame(); });
}

std::optional<std::vector<JackpotEntry>> Jackpots::readFile() const {
  // Six entries fit in a few hundred bytes: a larger file is not one this game wrote.
  auto record = ctx_.engine.files().readJson(kFile, eng::BaseDir::documents, kMaxFileBytes);
  if (!record || !record->is_array() || record->size() != kEntries) return std::nullopt;
  std::vector<JackpotEntry> list;
  std::set<int> machines;
  // Ids start at 1, so this bound leaves out the catalogue's last machine, just as `returnRan`
  // does.
  const int last = static_cast<int>(ctx_.machines().size()) - 1;
  for (const auto& item : *record) {
    auto entry = JackpotEntry::fromJson(item);
    // Only machines that can hold a jackpot, each once.
    if (!entry || entry->machine < kFirstIndex || entry->machine > last || !minimumJackpotBet(entry->machine) ||
        !machines.insert(entry->machine).second)
      return std::nullopt;
    // One bad entry rejects the whole list: a partial one would shift the positions that badges
    // and timers hold.
    list.push_back(*entry);
  }
  return list;
}

void Jackpots::load() {
  if (auto list = readFile()) {
    jackpotData = std::move(*list);
    // A fresh load starts with no replacement pending, unlike the reload in `enterFrame`, which
    // keeps the flags.
    replacing_.assign(jackpotData.size(), false);
    return;
  }
  firstStart();
}

bool Jackpots::save() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& e : jackpotData) list.push_back(e.toJson());
  return ctx_.engine.files().writeJsonAtomic(kFile, list);
}

void Jackpots::firstStart() {
  jackpotData.clear();
  // The fixed machine counts as taken from the start, so the draws cannot pick it; it is appended
  // last.
  std::set<int> taken{kAlwaysOn};
  for (int n = 0; n < kEntries - 1; ++n) {
    int index = returnRan();
    while (taken.count(index)) index = returnRan();
    taken.insert(index);
    createNew(jackpotData.size(), index);
  }
  createNew(jackpotData.size(), kAlwaysOn);
  replacing_.assign(jackpotData.size(), false);
  save();
}

int Jackpots::returnRan() {
  const int last = static_cast<int>(ctx_.machines().size()) - 1;
  return ctx_.engine.random().random(kFirstIndex, last);
}

std::optional<int64_t> Jackpots::minimumJackpotBet(int machineId) const {
  const auto* entry = machines::findById(ctx_.machines(), machineId);
  if (!entry) return std::nullopt;
  return entry->minimumJackpotBet;
}

// Leaves the list untouched when the machine has no minimum bet, so a caller cannot count on a new
// entry.
void Jackpots::createNew(std::optional<size_t> position, int index) {
  const auto minimum = minimumJackpotBet(index);
  if (!minimum) return;
  auto& random = ctx_.engine.random();
  const int64_t base = ctx_.base();
  const double m = static_cast<double>(*minimum);
  JackpotEntry e;
  e.machine = index;
  e.time = ctx_.engine.now() + random.random(kMinLifeSeconds, kMaxLifeSeconds);
  // A base of 1,000,000 draws the growth from 100 to 1000.
  const int growth = random.random(static_cast<int>(base / 10000), static_cast<int>(base / 1000));
  // A minimum of 50,000, index 5 and growth 400 give 50 + 2000 = 2050 coins a frame. With a start
  // factor of 120 the jackpot begins at 6,000,000.
  e.increase = std::llround(m / 1000 + static_cast<double>(index) * growth);
  e.jackpot = std::llround(m * random.random(kMinStartFactor, kMaxStartFactor));
  if (position && *position < jackpotData.size()) {
    jackpotData[*position] = e;
  } else {
    jackpotData.push_back(e);
  }
  replacing_.resize(jackpotData.size(), false);
}

void Jackpots::enterFrame() {
  const int64_t now = ctx_.engine.now();
  // Resizing keeps the flags already set; clearing them would schedule a second timer for a
  // waiting position.
  replacing_.resize(jackpotData.size(), false);
  for (size_t i = 0; i < jackpotData.size(); ++i) {
    JackpotEntry& e = jackpotData[i];
    if (e.time > now) {
      // Both are within the coin range, so the sum cannot overflow.
      e.jackpot = std::min(e.jackpot + e.increase, RecordRanges::kMaxCoins);
      continue;
    }
    // Zero is what makes the badges of this entry remove themselves on their next update.
    e.jackpot = 0;
    if (replacing_[i]) continue;
    replacing_[i] = true;
    // The guard ties the callback to `lifetime_`, and the position is captured by value because
    // the list may be swapped before the timer fires.
    timers_.push_back(ctx_.engine.timers().performWithDelay(
        kReplaceDelayMs, lifetime_.guard([this, i](eng::TimerEvent&) { replace(i); })));
  }
  // Drops the handles of finished timers, which would otherwise pile up over a long session.
  std::erase_if(timers_, [this](eng::TimerHandle h) { return !ctx_.engine.timers().isRunning(h); });

  if (++frames_ >= kReloadEveryFrames) {
    frames_ = 0;
    // A failed write must not wipe the jackpots: read back only what was written.
    if (save()) {
      if (auto list = readFile()) {
        jackpotData = std::move(*list);
        // Positions match those just saved, so pending replacements still point at the right
        // entries.
        replacing_.resize(jackpotData.size(), false);
      }
    }
  }
}

void Jackpots::replace(size_t position) {
  if (position >= jackpotData.size()) return;
  // Cleared before the checks below, so an entry that is still expired afterwards is scheduled
  // again on the next frame.
  replacing_[position] = false;
  // The list may have been read back meanwhile: only an expired entry is replaced.
  if (jackpotData[position].time > ctx_.engine.now()) return;
  // The expired entry is still in the list, so its own machine counts as taken and the replacement
  // goes to another one.
  auto taken = [this](int index) {
    return std::any_of(jackpotData.begin(), jackpotData.end(),
                       [index](const JackpotEntry& e) { return e.machine == index; });
  };
  // Six entries always leave a machine free; a list read from a tampered file may not.
  bool anyFree = false;
  for (int i = kFirstIndex; i < static_cast<int>(ctx_.machines().size()) && !anyFree; ++i) anyFree = !taken(i);
  // Without a free machine the draw loop below would never end.
  if (!anyFree) return;
  int index = returnRan();
  while (taken(index)) index = returnRan();
  createNew(position, index);
  save();
}

std::vector<size_t> Jackpots::positionsFor(int machineId) const {
  std::vector<size_t> out;
  for (size_t i = 0; i < jackpotData.size(); ++i)
    if (jackpotData[i].machine == machineId) out.push_back(i);
  return out;
}

eng::GroupRef Jackpots::display(const eng::GroupRef& parent, size_t position) {
  if (position >= jackpotData.size()) return nullptr;
  auto& d = ctx_.engine.display();
  const JackpotBadgeStyle& s = badgeStyle;
  auto badge = d.newGroup(parent);
  badge->name = "jackpotBadge";
  auto bg = d.newImage(badge, s.bg);
  bg->name = "jackpotBadgeBg";
  auto icon = d.newImageRect(badge, s.icon, s.iconSize, s.iconSize);
  icon->name = "jackpotCoin";
  eng::TextDef def;
  def.font = s.font;
  def.fontSize = s.fontSize;
  def.color = s.white;
  auto amount = d.newText(badge, def);
  amount->name = "jackpotAmount";
  amount->anchorX = 0;
  amount->y = s.fontY;
  // Measured once here and handed to every update, so the room for the amount stays that of the
  // background as built.
  const double bgWidth = bg->width();
  // A badge belongs to its entry's machine: a replacement in its position is never shown on it.
  badge->setNumber("machine", jackpotData[position].machine);

  // Fills in the amount and layout at once instead of waiting for the next frame.
  updateBadge(*badge, *icon, *amount, position, bgWidth);
  // Weak references keep the listener from holding the badge alive after the scene has dropped it.
  eng::WeakObj weakBadge = badge, weakIcon = icon;
  std::weak_ptr<eng::Text> weakAmount = amount;
  ctx_.engine.runtime().addEnterFrame(lifetime_.guard([this, weakBadge, weakIcon, weakAmount, position, bgWidth] {
    auto b = weakBadge.lock();
    auto i = weakIcon.lock();
    auto a = weakAmount.lock();
    if (!b || !i || !a || b->isRemoved()) return;
    updateBadge(*b, *i, *a, position, bgWidth);
  }),
                                      badge);
  return badge;
}

void Jackpots::updateBadge(eng::DisplayObject& badge, eng::DisplayObject& icon, eng::Text& amount, size_t position,
                           double bgWidth) {
  // The machine is compared as well because a replacement may have taken this position since the
  // last update, with an amount above 0.
  if (position >= jackpotData.size() || jackpotData[position].jackpot <= 0 ||
      jackpotData[position].machine != static_cast<int>(badge.number("machine"))) {
    badge.removeSelf();
    return;
  }
  const JackpotEntry& e = jackpotData[position];
  const JackpotBadgeStyle& s = badgeStyle;
  const std::string text = Helpers::addThous(e.jackpot);
  // Text and layout are redone only when the shown amount changes.
  if (amount.text() != text) {
    amount.setText(text);
    // The amount shrinks to leave the margins and the coin free, never grows past its size.
    const double room = bgWidth - 2 * s.margin - s.iconSize - s.gap;
    // With a background of 300 and the default style the room is 300 - 80 - 40 - 8 = 172, so an
    // amount 215 wide is scaled by 0.8.
    const double scale = amount.width() > room && amount.width() > 0 ? room / amount.width() : 1;
    amount.xScale = amount.yScale = scale;
    const double total = s.iconSize + s.gap + amount.width() * scale;
    // Centres coin, gap and amount as one block around x = 0. In that example the total is 220 and
    // the left edge -110, which puts the coin at -90 and the amount's left edge at -62.
    const double left = -total / 2;
    icon.x = left + s.iconSize / 2;
    amount.x = left + s.iconSize + s.gap;
  }
  // Outside the play scene there is no bet to compare, so colour and alpha stay as they are.
  if (auto totalBet = ctx_.playTotalBet()) {
    const auto minimum = minimumJackpotBet(e.machine);
    // A bet equal to the minimum already qualifies, and a machine without a minimum always does.
    const bool inPlay = !minimum || *totalBet >= *minimum;
    amount.setFillColor(inPlay ? s.white : s.red);
    badge.alpha = inPlay ? 1 : s.offAlpha;
  }
}

}  // namespace plumora
