/*
 * Reminds the player of the time played, on a cycle driven by game time. Arming sets a timer; when
 * it fires, the reminder is queued and the cycle pauses until the dialog is answered, which counts
 * a new interval from that moment. A changed setting re-arms from the same starting point as
 * before. The dialog's figures come from the model's ledger and the run's start time, so `start`
 * has to run before they mean anything.
 */
#include "dialogs/play_reminder.h"

#include <cmath>

#include "app/helpers.h"
#include "app/theme.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "engine/timer.h"
#include "model/player_model.h"
#include "model/player_settings.h"

namespace plumora {
namespace {

constexpr double kMinuteMs = 60000;
constexpr eng::Color kCream{1.0f, 0.95f, 0.82f, 1};
constexpr eng::Color kGold{1.0f, 0.8f, 0.25f, 1};

// Reasons without a ledger entry count as zero, so a fresh run sums to 0.
int64_t sum(const Ledger& ledger, std::initializer_list<Reason> reasons) {
  int64_t total = 0;
  for (Reason r : reasons)
    if (const auto it = ledger.byReason.find(reasonName(r)); it != ledger.byReason.end()) total += it->second;
  return total;
}

// 0 gives "0 minutes", 60 gives "1 hour" and 61 gives "1 hour 1 minute"; the minutes are dropped
// only on full hours.
std::string played(int64_t minutes) {
  const int64_t h = minutes / 60, m = minutes % 60;
  auto unit = [](int64_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); };
  if (h == 0) return unit(m, "minute");
  return m == 0 ? unit(h, "hour") : unit(h, "hour") + " " + unit(m, "minute");
}

}  // namespace

PlayReminder::PlayReminder(const DialogServices& services, DialogQueue& queue) : s_(services), queue_(queue) {}

PlayReminder::~PlayReminder() { s_.engine.timers().cancel(timer_); }

void PlayReminder::install() {
  queue_.install(DialogType::playTimeReminder,
                 [this](const HostRef& host, const DialogEntry& entry) { show(host, entry); });
  settings_ = s_.playerSettings.changed.subscribe([this](const SettingsChanged& c) {
    // Other settings share this signal; re-arming is limited to a real change of the interval.
    if (c.before.reminderMinutes != c.now.reminderMinutes) arm();
  });
}

// The two times start equal but part later: startMs_ stays fixed for the played time, while
// fromMs_ moves on with each answer.
void PlayReminder::start() {
  startMs_ = fromMs_ = s_.engine.gameMs();
  arm();
}

// Safe to call repeatedly, since the old timer and due time are dropped before anything new is
// set. Zero or negative minutes leave the reminder off.
void PlayReminder::arm() {
  s_.engine.timers().cancel(timer_);
  timer_ = {};
  dueMs_.reset();
  const int minutes = s_.playerSettings.get().reminderMinutes;
  // While a reminder is waiting or on screen no second one is timed; the answer clears the flag
  // and arms again.
  if (minutes <= 0 || queued_) return;
  dueMs_ = fromMs_ + minutes * kMinuteMs;
  // The delay is what remains of the interval, not its full length. With fromMs_ at 0 and the
  // setting cut from 60 to 30 minutes after 45 minutes, the due time is 1,800,000 against a clock
  // of 2,700,000, so the negative rest is clamped to 0.
  timer_ = s_.engine.timers().performWithDelay(std::max(0.0, *dueMs_ - s_.engine.gameMs()),
                                               lifetime_.guard([this](eng::TimerEvent&) { due(); }));
}

PlayTimeReminderDialog PlayReminder::figures() const {
  const Ledger& ledger = s_.model.ledger();
  PlayTimeReminderDialog f;
  // Only completed minutes count: 119,999 ms after the start is still 1.
  f.minutes = static_cast<int64_t>(std::floor((s_.engine.gameMs() - startMs_) / kMinuteMs));
  f.won = sum(ledger, {Reason::lineWin, Reason::bigWin, Reason::bonusGame});
  // The sign is flipped so that a ledger total of -500 for stakes is shown as 500 coins bet.
  f.lost = -sum(ledger, {Reason::stake});
  return f;
}

void PlayReminder::due() {
  timer_ = {};
  dueMs_.reset();
  // Set before the entry is queued, so that a settings change from here on can't arm another
  // timer.
  queued_ = true;
  queue_.append({figures(), kPriority});
  // In the lobby nothing else would open the queue; a machine opens it between spins.
  if (!s_.machineOpen() && !queue_.openQueueHost()) queue_.processDialogs();
}

void PlayReminder::show(const HostRef& host, const DialogEntry& entry) {
  auto g = host->group();
  if (!g) return;
  // The figures as they are when the dialog opens, not when it was queued.
  (void)entry;
  const PlayTimeReminderDialog f = figures();
  auto& display = s_.engine.display();
  const ThemeText body = s_.theme.text("ui.payTable.footer");
  const ThemeText heading = s_.theme.text("ui.payTable.special.title");

  auto panel = display.newGroup(g);
  panel->name = "reminder";
  auto bg = display.newRoundedRect(panel, 0, 0, 780, 440, 36);
  bg->name = "reminder.bg";
  bg->setFillColor(0.25f, 0.08f, 0.36f, 1);
  bg->strokeWidth = 6;
  bg->setStrokeColor(kGold);
  bg->isHitTestable = true;
  bg->addTapListener([](eng::TapEvent&) { return true; });

  auto text = [&](const std::string& name, const std::string& font, double size, const std::string& content, double y,
                  eng::Color color) {
    eng::TextDef def;
    def.font = font;
    def.fontSize = size;
    def.align = eng::TextAlign::center;
    auto t = display.newText(panel, def);
    t->name = name;
    t->setText(content);
    t->y = y;
    t->setFillColor(color);
    return t;
  };
  text("reminder.title", heading.font, 46, "TIME FOR A BREAK?", -160, kGold);
  text("reminder.played", body.font, 28, "You have played for " + played(f.minutes) + ".", -80, kCream);
  text("reminder.won", body.font, 28, "Coins won: " + Helpers::addThous(f.won), -30, kCream);
  text("reminder.lost", body.font, 28, "Coins bet: " + Helpers::addThous(f.lost), 14, kCream);
  // Winning 1,200 against 1,500 bet gives -300, shown as "Down 300"; the word carries the sign and
  // the number is absolute. Breaking even reads "Up 0".
  const int64_t net = f.won - f.lost;
  text("reminder.net", body.font, 28,
       (net >= 0 ? "Up " : "Down ") + Helpers::addThous(std::llabs(net)) + " coins since the game started", 58, kCream);

  std::weak_ptr<DialogHost> weakHost = host;
  auto button = [&](const std::string& name, const std::string& caption, double x, std::function<void()> onTap) {
    auto b = display.newGroup(panel);
    b->name = name;
    b->x = x;
    b->y = 150;
    auto r = display.newRoundedRect(b, 0, 0, 300, 68, 20);
    r->setFillColor(0.45f, 0.12f, 0.55f, 1);
    r->strokeWidth = 3;
    r->setStrokeColor(kGold);
    r->isHitTestable = true;
    eng::TextDef def;
    def.font = heading.font;
    def.fontSize = 32;
    def.align = eng::TextAlign::center;
    auto t = display.newText(b, def);
    t->setText(caption);
    t->setFillColor(kCream);
    dialogParts::button(s_, b, std::move(onTap));
  };
  // Shared by both buttons. queued_ must be cleared and fromMs_ moved before `arm`, which would
  // otherwise return early or count from the old time. The interval restarts whichever answer is
  // given, and the break signal goes out only after the dialog has been told to close.
  auto answered = [this, weakHost](bool keepPlaying) {
    auto h = weakHost.lock();
    if (!h || h->closing()) return;
    queued_ = false;
    fromMs_ = s_.engine.gameMs();
    arm();
    h->closeDialog(false);
    if (!keepPlaying) takeABreak.emit({});
  };
  button("reminder.keepPlaying", "KEEP PLAYING", -170, [answered] { answered(true); });
  button("reminder.takeABreak", "TAKE A BREAK", 170, [answered] { answered(false); });
  // The cancel key thus counts as an answer to keep playing, which restarts the interval instead
  // of merely hiding the dialog.
  if (auto keep = panel->findByName("reminder.keepPlaying")) s_.engine.input().keys().add(keep, eng::KeyRole::cancel);
  dialogParts::popIn(s_, panel, 0.8, 1, 250, 0, eng::easing::outBack);
}

}  // namespace plumora
