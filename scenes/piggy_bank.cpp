/*
 * Shows what the piggy bank holds, sells its breaking through the store and introduces it to
 * players above level 1. The dialogs are built by showPiggy and showPiggyIntro, which the queue
 * calls after install; open builds the first of them directly. A tap leads to breakPiggy, and the
 * store's answer comes back through purchaseEnded, which plays the payout and closes the dialog.
 * Between those two, buying_ blocks a second purchase and buyingHost_ remembers the dialog that
 * asked.
 */
#include "scenes/piggy_bank.h"

#include <algorithm>

#include "app/display_config.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/stats.h"
#include "app/theme.h"
#include "dialogs/coin_shower.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "model/player_model.h"
#include "shop/purchases.h"

namespace plumora {
namespace {

constexpr const char* kView = "ui.dialogs.piggy";
constexpr const char* kIntro = "ui.dialogs.piggy.intro";
constexpr const char* kBreakText = "Break now for ";
constexpr const char* kNoPrice = "    ";  // room for the activity icon

/// A left-anchored text in a theme entry's font, size and colour, kept within its `width`.
std::shared_ptr<eng::Text> fittedText(const DialogServices& services, const eng::GroupRef& parent,
                                      const std::string& path, const std::string& content) {
  auto t = dialogParts::text(services, parent, path, content);
  t->anchorX = 0;
  const double width = services.theme.number(path + ".width", 0);
  // A theme entry without a width leaves the text at its natural size, with no frame listener.
  if (width > 0) {
    // The figure changes while it counts: refit it from its natural size each frame.
    std::weak_ptr<eng::Text> weak = t;
    services.engine.runtime().addEnterFrame(
        [weak, width] {
          auto text = weak.lock();
          if (!text || text->isRemoved()) return;
          text->xScale = text->yScale = 1;
          Helpers::checkWidth(*text, width, 0, true);
        },
        t);
  }
  return t;
}

}  // namespace

// Registers a builder and a list of pictures for both dialog types. The callbacks capture `this`,
// so the object has to outlive the queue's use of them.
void PiggyBank::install() {
  queue_.install(
      DialogType::piggyIntro, [this](const HostRef& host, const DialogEntry& entry) { showPiggyIntro(host, entry); },
      [this] { return services_.theme.pictures(kIntro); });
  queue_.install(
      DialogType::showPiggy, [this](const HostRef& host, const DialogEntry& entry) { showPiggy(host, entry); },
      [this] { return services_.theme.pictures(kView); });
}

// Tells whether the intro should be queued, without queueing it. The stat is written only when the
// intro is shown, so the queue is searched as well; otherwise an intro still waiting there would
// be due a second time.
bool PiggyBank::introDue() const {
  if (privateStats_.get(kIntroShown) || services_.model.record().level <= 1) return false;
  const auto& queued = queue_.entries();
  return std::none_of(queued.begin(), queued.end(),
                      [](const DialogEntry& e) { return e.type() == DialogType::piggyIntro; });
}

// Opens the dialog at once on a host of its own, without adding an entry to the queue. The host is
// centred here before the shared builder fills it.
HostRef PiggyBank::open() {
  HostRef host = queue_.createDialog();
  if (auto g = host->group()) {
    g->x = queue_.screen().centerX;
    g->y = queue_.screen().centerY;
  }
  showPiggy(host, DialogEntry{ShowPiggyDialog{}});
  return host;
}

void PiggyBank::showPiggy(const HostRef& host, const DialogEntry&) {
  auto g = host->group();
  if (!g) return;
  const DialogServices& s = services_;
  const Theme& theme = s.theme;
  const std::string t = kView;
  auto& display = s.engine.display();
  std::weak_ptr<DialogHost> weakHost = host;

  // 1. The view: a tap on it starts the break too.
  auto view = display.newGroup(g);
  view->name = "piggy";
  view->x = theme.number(t + ".x", 0);
  view->y = theme.number(t + ".y", 0);
  auto bg = dialogParts::picture(s, view, ThemePicture{theme.string(t + ".bg"), 0, 0, 0, 0});
  bg->name = "piggy.bg";
  bg->isHitTestable = true;
  bg->addTapListener([this, weakHost](eng::TapEvent&) {
    services_.sound.playEffect("sfx/slot-press");
    if (auto h = weakHost.lock()) breakPiggy(h);
    return true;
  });
  const double content = static_cast<double>(s.model.record().piggyBank.value_or(0));
  auto amount = fittedText(s, view, t + ".text", Helpers::addThous(content));
  // purchaseEnded finds the figure by this name to switch its payout flag, so a rename has to be
  // made there too.
  amount->name = "piggy.amount";
  // Both numbers start at the piggy's present content, the same figure the text already shows.
  amount->setNumber("count", content);
  amount->setNumber("targetCount", content);
  std::weak_ptr<eng::Text> weakAmount = amount;
  PlayerModel& model = s.model;
  countMe(
      s.engine.runtime(), s.registries, amount,
      [&model, weakAmount]() -> std::optional<double> {
        auto a = weakAmount.lock();
        // While a break is paid out the figure shows the emptied piggy.
        if (a && a->flag("payingOut")) return 0.0;
        return static_cast<double>(model.record().piggyBank.value_or(0));
      },
      amount, CountOptions{"", kCountSeconds});

  // 2. The break button, with the price once the store has told it.
  auto button = display.newGroup(view);
  button->name = "piggy.break";
  button->x = theme.number(t + ".button.x", 0);
  button->y = theme.number(t + ".button.y", 0);
  dialogParts::picture(s, button, ThemePicture{theme.string(t + ".button.bg"), 0, 0, 0, 0});
  eng::TextDef def = theme.text(t + ".button").textDef();
  auto label = display.newText(button, def);
  label->name = "piggy.break.text";
  dialogParts::button(s, button, [this, weakHost] {
    if (auto h = weakHost.lock()) breakPiggy(h);
  });
  // A price the store has already told goes straight into the label. Otherwise blanks hold its
  // place and an icon turns beside them until the frame listener below gets one.
  const auto known = purchases_.price(productId());
  label->setText(std::string(kBreakText) + (known ? *known : kNoPrice));
  if (!known) {
    auto icon = display.newImage(button, kActivityIcon);
    icon->name = "piggy.activity";
    icon->x = label->x + label->width() / 2 + icon->width() / 2;  // the blanks leave it room
    std::weak_ptr<eng::Image> weakIcon = icon;
    std::weak_ptr<eng::Text> weakLabel = label;
    auto frame = std::make_shared<int>(0);
    // The listener has to remove itself, but its handle exists only after addEnterFrame returns. A
    // shared holder, captured by the lambda and filled afterwards, gives it access.
    auto listener = std::make_shared<eng::ListenerHandle>();
    *listener = s.engine.runtime().addEnterFrame(
        [this, weakIcon, weakLabel, frame, listener] {
          auto icon = weakIcon.lock();
          auto text = weakLabel.lock();
          if (!icon || !text || text->isRemoved()) return;
          icon->rotation += kActivityDegreesPerFrame;
          const int n = ++*frame;
          // Asks the store again at intervals while the price is missing. If the first reload were
          // at frame 30 and the interval 100, the calls would fall on frames 30, 130 and 230.
          if (n >= kFirstReloadFrame && (n - kFirstReloadFrame) % kReloadEvery == 0) purchases_.createStore();
          // Once the price is there the icon goes, the label is completed and the listener ends,
          // so the reloads stop too.
          if (auto price = purchases_.price(productId())) {
            icon->removeSelf();
            text->setText(kBreakText + *price);
            services_.engine.runtime().remove(*listener);
          }
        },
        label);
  }

  // 3. The close button.
  auto close = dialogParts::picture(s, view, t + ".close");
  close->name = "piggy.close";
  s.engine.input().keys().add(close, eng::KeyRole::cancel);
  dialogParts::button(s, close, [weakHost] {
    if (auto h = weakHost.lock()) h->closeDialog(true);
  });
}

// Reached from both the background and the button. A second tap during a purchase, or one on a
// closing dialog, does nothing.
void PiggyBank::breakPiggy(const HostRef& host) {
  if (buying_ || !host || host->closing() || host->removed()) return;
  const int64_t content = services_.model.record().piggyBank.value_or(0);
  // buying_ takes iapPurchase's own answer, so a purchase that did not start leaves the next tap
  // free to try again.
  buying_ =
      purchases_.iapPurchase(productId(), content, lifetime_.guard([this](const Bought& b) { purchaseEnded(b); }));
  if (buying_) buyingHost_ = host;
}

void PiggyBank::purchaseEnded(const Bought& bought) {
  // Cleared before the outcome is looked at, so the piggy can be tried again after a failed or
  // cancelled purchase.
  buying_ = false;
  auto host = buyingHost_.lock();
  buyingHost_.reset();
  // The purchase module has paid the break (once per transaction) and logged it before telling.
  if (bought.status != PurchaseStatus::completed || bought.coins <= 0) return;
  // The coins are already credited here; a dialog that has gone only means there is no payout to
  // show.
  if (!host || host->closing() || host->removed()) return;

  // From now on the figure's source returns 0, so it counts down to an empty piggy whatever the
  // record holds.
  if (auto g = host->group())
    if (auto amount = g->findByName("piggy.amount")) amount->setFlag("payingOut", true);
  services_.sound.playEffect("sfx/coin-drop");
  services_.sound.playEffect("sfx/coin-drop1");
  CoinShowerDef shower;
  shower.coins = kShowerCoins;
  coinShower(services_.engine, services_.registries, queue_.screen(), shower);
  std::weak_ptr<DialogHost> weak = host;
  // The player may close the dialog before the payout ends, so the timer holds it weakly. The flag
  // is lifted first, which lets the figure follow the record again, and then the dialog closes.
  services_.registries.timer(kPayOutMs, lifetime_.guard([weak](eng::TimerEvent&) {
    if (auto h = weak.lock()) {
      if (auto g = h->group())
        if (auto amount = g->findByName("piggy.amount")) amount->setFlag("payingOut", false);
      h->closeDialog(true);
    }
  }));
}

// Unlike the figure in showPiggy, the amount here is read once and does not count along. The whole
// picture serves as the close control, for taps and for the cancel key.
void PiggyBank::showPiggyIntro(const HostRef& host, const DialogEntry&) {
  auto g = host->group();
  if (!g) return;
  const Theme& theme = services_.theme;
  const std::string t = kIntro;
  auto group = services_.engine.display().newGroup(g);
  group->name = "piggyIntro";
  group->x = theme.number(t + ".x", 0);
  group->y = theme.number(t + ".y", 0);
  auto picture = dialogParts::picture(services_, group, ThemePicture{theme.string(t + ".bg"), 0, 0, 0, 0});
  picture->name = "piggyIntro.bg";
  auto amount =
      fittedText(services_, group, t + ".text", Helpers::addThous(services_.model.record().piggyBank.value_or(0)));
  amount->name = "piggyIntro.amount";
  // Seen now, not when it was queued: a launch that ends before it shows offers it again.
  privateStats_.add(kIntroShown, 1, "static");

  std::weak_ptr<DialogHost> weak = host;
  Sound& sound = services_.sound;
  picture->isHitTestable = true;
  services_.engine.input().keys().add(picture, eng::KeyRole::cancel);
  picture->addTapListener([weak, &sound](eng::TapEvent&) {
    auto h = weak.lock();
    // A tap while the dialog closes is still swallowed, but it neither repeats the sound nor
    // closes it twice.
    if (!h || h->closing()) return true;
    sound.playEffect("sfx/slot-press");
    h->closeDialog(true);
    return true;
  });
}

// Makes the icon swell briefly when a stake changes the piggy. pulse_ holds a single subscription,
// and a later call assigns over it.
void PiggyBank::pulseOnStake(const std::shared_ptr<eng::Image>& icon) {
  eng::WeakObj weak = icon;
  Registries& registries = services_.registries;
  pulse_ = services_.model.piggyChanged.subscribe([weak, &registries](const PiggyChanged& e) {
    // Changes for other reasons leave the icon still.
    if (e.reason != Reason::stake) return;
    auto obj = weak.lock();
    if (!obj || obj->isRemoved()) return;
    eng::TweenDef up;
    up.time = kPulseMs;
    up.xScale = up.yScale = kPulseScale;
    up.ease = eng::easing::outQuad;
    registries.transition(obj, up);
    // Both tweens are started together, and the delay makes the second wait for the first. With a
    // kPulseMs of 100 the icon grows from 0 to 100 ms and returns from 100 to 200 ms. It ends at
    // scale 1 whatever it had before, so the icon should rest at that scale.
    eng::TweenDef down;
    down.time = kPulseMs;
    down.delay = kPulseMs;
    down.xScale = down.yScale = 1;
    down.ease = eng::easing::outBack;
    registries.transition(obj, down);
  });
}

}  // namespace plumora
