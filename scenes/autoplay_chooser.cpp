/*
 * Builds the panel on which the player sets up an autoplay run, and emits the finished plan
 * through chosen when START is tapped. Both ways in, the filler given to the queue and open(), end
 * in fill(). The rows share one State owned by the panel: a tap changes it and calls refresh(),
 * which works out the coin limit and redraws the options through their show closures. CANCEL
 * closes the dialog without emitting anything.
 */
#include "scenes/autoplay_chooser.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/display_config.h"
#include "app/helpers.h"
#include "app/theme.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "engine/input.h"

namespace plumora {
namespace {

// Positions are relative to the panel's centre. The panel spans -450 to 450, so labels starting at
// -410 and options ending at 410 leave a margin of 40 on both sides.
constexpr double kPanelW = 900, kPanelH = 640;
constexpr double kLabelX = -410;
constexpr double kOptionW = 100, kOptionH = 54, kOptionGap = 12;
constexpr double kOptionsRight = 410;  // the last option's right edge
// Row centres in the order fill() uses them: spins, bonus game, free spins, win, balance. The last
// two have two-line labels and so more room above them.
constexpr double kRowY[] = {-165, -95, -30, 50, 135};
constexpr double kNoteBelow = 15, kNoteAbove = 12;  // a two-line label about its row
constexpr double kButtonsY = 255;

constexpr eng::Color kPanelFill{0.20f, 0.07f, 0.32f, 0.97f};
constexpr eng::Color kGold{1.0f, 0.84f, 0.30f, 1};
constexpr eng::Color kOffFill{0.34f, 0.17f, 0.50f, 1};
constexpr eng::Color kOffRim{0.62f, 0.47f, 0.82f, 1};
constexpr eng::Color kDark{0.24f, 0.07f, 0.33f, 1};
constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kCream{1.0f, 0.94f, 0.80f, 1};

/// A choice on the panel: a rounded box with its caption, gold when chosen.
struct Option {
  // Copies of an Option share these objects, so a closure can hold one by value and still recolour
  // what is on screen.
  eng::GroupRef group;
  std::shared_ptr<eng::RoundedRect> box;
  std::shared_ptr<eng::Text> caption;

  void show(bool on) const {
    box->setFillColor(on ? kGold : kOffFill);
    box->setStrokeColor(on ? kGold : kOffRim);
    caption->setFillColor(on ? kDark : kWhite);
  }
};

class Builder {
public:
  Builder(const DialogServices& services, const eng::GroupRef& parent)
      : s_(services),
        parent_(parent),
        bold_(services.theme.string("mainFont.bold")),
        regular_(services.theme.string("mainFont.regular")),
        display_(services.theme.text("ui.spinButton.text").font) {}

  std::shared_ptr<eng::Text> text(const std::string& value, const std::string& font, double size, eng::Color color,
                                  double x, double y, const eng::GroupRef& parent = nullptr) {
    eng::TextDef def;
    def.text = value;
    def.font = font;
    def.fontSize = size;
    def.color = color;
    auto t = s_.engine.display().newText(parent ? parent : parent_, def);
    t->x = x;
    t->y = y;
    return t;
  }

  std::shared_ptr<eng::Text> label(const std::string& value, double y) {
    auto t = text(value, bold_, 24, kCream, kLabelX, y);
    // Anchored at its left edge, so labels of different lengths line up at kLabelX.
    t->anchorX = 0;
    return t;
  }
  /// A label with a smaller line under it (returned).
  std::shared_ptr<eng::Text> label(const std::string& value, const std::string& note, double y) {
    // The two lines sit about the row's centre: for y = 50 the label is at 38 and the note at 65.
    label(value, y - kNoteAbove);
    auto t = text(note, regular_, 18, kCream, kLabelX, y + kNoteBelow);
    t->anchorX = 0;
    return t;
  }

  Option option(const std::string& name, const std::string& caption, double x, double y, double w, double h,
                std::function<void()> onTap) {
    Option o;
    o.group = s_.engine.display().newGroup(parent_);
    o.group->name = name;
    o.group->x = x;
    o.group->y = y;
    o.box = s_.engine.display().newRoundedRect(o.group, 0, 0, w, h, h / 2.5);
    o.box->strokeWidth = 3;
    o.caption = text(caption, bold_, 24, kWhite, 0, 1, o.group);
    dialogParts::button(s_, o.group, std::move(onTap));
    return o;
  }

  /// Option `index` of a row of `count`, right-aligned on the panel.
  static double optionX(int index, int count) {
    // Counts back from the right edge to the centre of the first option. For four options that is
    // 410 - 400 - 36 + 50 = 24, so the centres are 24, 136, 248 and 360, and the last one ends at
    // 360 + 50 = 410.
    const double first = kOptionsRight - count * kOptionW - (count - 1) * kOptionGap + kOptionW / 2;
    return first + index * (kOptionW + kOptionGap);
  }

  const std::string& displayFont() const { return display_; }

private:
  // Held by reference; a Builder is a local of fill(), and no tap or show closure captures it.
  const DialogServices& s_;
  eng::GroupRef parent_;
  std::string bold_, regular_, display_;
};

// 0 means the condition is never applied, so it reads "OFF"; 10 reads "10x".
std::string times(int n) { return n == 0 ? "OFF" : std::to_string(n) + "x"; }
std::string percent(int n) { return n == 0 ? "OFF" : std::to_string(n) + "%"; }

}  // namespace

void AutoplayChooser::install() {
  // The filler captures this, so the chooser must stay alive for as long as the queue can call it.
  queue_.install(DialogType::autoplay, [this](const HostRef& host, const DialogEntry& entry) { fill(host, entry); });
}

void AutoplayChooser::open(const AutoplayDialog& payload) {
  // Builds the dialog at once rather than through the installed filler, so the group is centred on
  // the screen here before it is filled.
  HostRef host = queue_.createDialog();
  if (auto g = host->group()) {
    g->x = queue_.screen().centerX;
    g->y = queue_.screen().centerY;
  }
  fill(host, DialogEntry{payload});
  queue_.dialog = host;
}

void AutoplayChooser::fill(const HostRef& host, const DialogEntry& entry) {
  auto g = host->group();
  if (!g) return;
  const AutoplayDialog& payload = entry.as<AutoplayDialog>();
  auto& display = services_.engine.display();

  auto panel = display.newGroup(g);
  panel->name = "autoplay.panel";
  auto bg = display.newRoundedRect(panel, 0, 0, kPanelW, kPanelH, 36);
  bg->name = "autoplay.bg";
  bg->setFillColor(kPanelFill);
  bg->setStrokeColor(kGold);
  bg->strokeWidth = 6;
  // The panel takes its own taps: only its buttons answer.
  bg->addTapListener([](eng::TapEvent&) { return true; });

  Builder b(services_, panel);
  b.text("AUTOPLAY", b.displayFont(), 58, kGold, 0, -262)->name = "autoplay.title";

  // The choices, shown by refresh(); every option's tap changes one and shows them all again.
  struct State {
    AutoplayPlan plan;
    // The plan holds only the limit in coins, so the percentage is kept beside it to tell which
    // option to show as chosen.
    int balancePercent = 0;
    std::vector<std::function<void()>> shows;
    std::shared_ptr<eng::Text> limit;
  };
  auto state = std::make_shared<State>();
  const int64_t balance = payload.balance;
  // The show closures are stored inside the state, so a strong pointer in them would keep it alive
  // forever. With weak ones the panel's field is the lasting owner, and a tap that comes after the
  // state is gone changes nothing.
  std::weak_ptr<State> weak = state;
  auto refresh = [weak, balance] {
    auto st = weak.lock();
    if (!st) return;
    // Worked out from the balance in the payload, not from a live one. 75% of 1050 is 10 * 75 + 50
    // * 75 / 100 = 787 coins; OFF gives 0, which turns the check off.
    st->plan.balanceBelow = AutoplayPlan::balanceLimit(balance, st->balancePercent);
    for (const auto& show : st->shows) show();
    st->limit->setText(st->balancePercent == 0 ? "a share of the balance now"
                                               : "that is " + Helpers::addThous(st->plan.balanceBelow) + " coins");
  };
  // The options hold the state; it lives as long as the panel.
  panel->field("autoplay.state") = state;

  b.label("SPINS", kRowY[0]);
  const int spinCount = static_cast<int>(std::size(AutoplayPlan::kSpinChoices));
  for (int i = 0; i < spinCount; ++i) {
    const int n = AutoplayPlan::kSpinChoices[i];
    const Option o = b.option("autoplay.spins." + std::to_string(n), std::to_string(n), Builder::optionX(i, spinCount),
                              kRowY[0], kOptionW, kOptionH, [weak, n, refresh] {
                                if (auto st = weak.lock()) st->plan.spins = n;
                                refresh();
                              });
    state->shows.push_back([o, weak, n] {
      // Each option compares the plan with its own number, so choosing one releases the others
      // without any record of the previous choice. At first 25 is gold, the plan's default.
      if (auto st = weak.lock()) o.show(st->plan.spins == n);
    });
  }

  // The member pointer lets one lambda build both switches. Capturing by reference is fine because
  // it runs only within fill(); the closures it leaves behind take their own copies. optionX(3, 4)
  // puts the switch at 360, under the last option of the SPINS row.
  auto toggle = [&](const std::string& name, const std::string& caption, double y, bool AutoplayPlan::*field) {
    b.label(caption, y);
    auto o = std::make_shared<Option>();
    *o = b.option(name, "", Builder::optionX(3, 4), y, kOptionW, kOptionH, [weak, field, refresh] {
      if (auto st = weak.lock()) st->plan.*field = !(st->plan.*field);
      refresh();
    });
    state->shows.push_back([o, weak, field] {
      auto st = weak.lock();
      if (!st) return;
      o->show(st->plan.*field);
      o->caption->setText(st->plan.*field ? "ON" : "OFF");
    });
  };
  toggle("autoplay.stopBonus", "STOP ON ANY BONUS GAME", kRowY[1], &AutoplayPlan::stopOnBonus);
  toggle("autoplay.stopFreeSpins", "STOP WHEN FREE SPINS ARE WON", kRowY[2], &AutoplayPlan::stopOnFreeSpins);

  b.label("STOP ON A WIN ABOVE", "times the total bet", kRowY[3]);
  const int winCount = static_cast<int>(std::size(AutoplayPlan::kWinChoices));
  for (int i = 0; i < winCount; ++i) {
    // The plan starts with 0 here, so "OFF" is the first to be shown as chosen.
    const int n = AutoplayPlan::kWinChoices[i];
    const Option o = b.option("autoplay.win." + std::to_string(n), times(n), Builder::optionX(i, winCount), kRowY[3],
                              kOptionW, kOptionH, [weak, n, refresh] {
                                if (auto st = weak.lock()) st->plan.winAboveTimesBet = n;
                                refresh();
                              });
    state->shows.push_back([o, weak, n] {
      if (auto st = weak.lock()) o.show(st->plan.winAboveTimesBet == n);
    });
  }

  // The note is left empty for refresh() to write. It has to be set before the first refresh(),
  // which uses limit without a null check.
  state->limit = b.label("STOP BELOW A BALANCE OF", "", kRowY[4]);
  state->limit->name = "autoplay.limit";
  const int balanceCount = static_cast<int>(std::size(AutoplayPlan::kBalanceChoices));
  for (int i = 0; i < balanceCount; ++i) {
    const int n = AutoplayPlan::kBalanceChoices[i];
    const Option o = b.option("autoplay.balance." + std::to_string(n), percent(n), Builder::optionX(i, balanceCount),
                              kRowY[4], kOptionW, kOptionH, [weak, n, refresh] {
                                if (auto st = weak.lock()) st->balancePercent = n;
                                refresh();
                              });
    state->shows.push_back([o, weak, n] {
      if (auto st = weak.lock()) o.show(st->balancePercent == n);
    });
  }
  // Run once all the rows have added their closures: option() sets no box colours, so this gives
  // the options their first look and the limit its text. CANCEL and START come later and are
  // coloured by hand, as they never change.
  refresh();

  std::weak_ptr<DialogHost> weakHost = host;
  // The closure belongs to a button inside the dialog, so it holds the host weakly. Checking
  // closing() makes a second tap do nothing while the dialog is on its way out.
  const Option cancel = b.option("autoplay.cancel", "CANCEL", -150, kButtonsY, 240, 72, [weakHost] {
    if (auto h = weakHost.lock(); h && !h->closing()) h->closeDialog(true);
  });
  cancel.show(false);
  services_.engine.input().keys().add(cancel.group, eng::KeyRole::cancel);
  const Option start = b.option("autoplay.start", "START", 150, kButtonsY, 240, 72, [this, weakHost, weak] {
    auto h = weakHost.lock();
    auto st = weak.lock();
    // The locked pointers keep the host and the state alive until the tap has been handled, even
    // if closing drops the panel.
    if (!h || h->closing() || !st) return;
    const AutoplayPlan plan = st->plan;
    // Closed before chosen is emitted, so a listener that starts the run does so after
    // closeDialog() has been called.
    h->closeDialog(true);
    chosen.emit({plan});
  });
  start.show(true);
  start.caption->setFontSize(30);
  cancel.caption->setFontSize(30);
}

}  // namespace plumora
