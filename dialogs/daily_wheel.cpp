/*
 * Runs the wheel dialog as a chain of delayed steps, where a finished tween, a timer or a tap
 * starts the next: dailySpin plays the intro, buildPanel slides the panel in and sets up the disc,
 * startSpin settles the prize, land turns the disc to it, showResult displays it and collect has
 * the model pay it. The steps share one Spin record that their callbacks keep alive, while the
 * display objects it points to can vanish between steps and have to be locked again. A physics
 * body turns the disc at first and tweens do so later, so the body must be gone before the tweens
 * start. The animation has no say in the prize, which is fixed before the wheel moves. The outro
 * is a dialog of its own, queued right behind the wheel's entry.
 */
#include "dialogs/daily_wheel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/colors.h"
#include "app/display_config.h"
#include "app/helpers.h"
#include "app/pictures.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/theme.h"
#include "dialogs/coin_shower.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "model/daily_wheel.h"
#include "model/player_model.h"
#include "platform/analytics.h"

namespace plumora {
namespace {

// Prefix of the theme keys used here: ".bg" or ".button" is appended for a picture, ".wheel.x" for
// a number.
constexpr const char* kKeys = "ui.dialogs.dailySpin";
constexpr const char* kWheelBg = "images/wheel/wheel-bg.png";
constexpr const char* kSection = "images/wheel/section.png";
constexpr const char* kCap = "images/wheel/wheel-center.png";

// Burst coins: density, friction and bounce of their bodies.
constexpr float kCoinDensity = 0.1f, kCoinFriction = 0, kCoinBounce = 10;
constexpr float kDiscDensity = 0.1f, kDiscFriction = 0, kDiscBounce = 0.2f;
constexpr int kMinCoin = 40, kMaxCoin = 80;
// The burst's coins start at one point and fly apart on their impulses alone: touching each
// other, the 80 would make about 3,000 pairs for the physics to solve on their first frames.
constexpr int kBurstGroup = 1;

eng::Color colorOf(const Rgb& c) { return {c.r, c.g, c.b, 1}; }

// Index 0 belongs to section 1. The panel and the flash in showResult both index this list with
// section - 1, so the flash has the tint of the section under it.
std::array<Rgb, wheel::kSections> sectionColors(const Colors& c) {
  return {c.red, c.pink, c.purple, c.blue, c.teal, c.green, c.greenYellow, c.yellow, c.orange, c.orangeRed};
}

// A theme picture that grows in from nothing with an elastic ease (the intro and the outro).
std::shared_ptr<eng::Image> popIn(const DialogServices& s, const eng::GroupRef& g, const std::string& key,
                                  const std::string& name, double ms) {
  // Picture and position both come from the theme under the same key; the caller gives the
  // object's name and the length of the ease.
  const ThemePicture pic = s.theme.picture(key);
  auto image = s.engine.display().newImage(g, pic.img);
  image->name = name;
  image->x = pic.x;
  image->y = pic.y;
  image->xScale = image->yScale = 0.01;
  eng::TweenDef in;
  in.time = ms;
  in.xScale = in.yScale = 1;
  in.ease = eng::easing::outElastic;
  s.registries.transition(image, in);
  return image;
}

// A missing list, or a value that is not an array, counts as 0, so the friends bonus starts from
// zero instead of failing.
int64_t listLength(const std::optional<nlohmann::json>& list) {
  return list && list->is_array() ? static_cast<int64_t>(list->size()) : 0;
}

}  // namespace

/// One wheel on screen: what its steps share. Display objects are held weakly.
struct DailyWheel::Spin {
  std::weak_ptr<DialogHost> host;
  // Weak on purpose: the tap listeners belong to children of the panel and hold this record, so a
  // strong pointer back to the panel would form a cycle that is never freed.
  eng::WeakObj panel, wheel, disc, cap, button;
  std::weak_ptr<eng::Text> daily, total;
  std::vector<eng::WeakObj> sections;
  // Set when the panel has finished sliding in; startSpin relies on `ready` before it uses this
  // id.
  eng::BodyId body;
  // Read once when the dialog opens, so the labels and a newly drawn total rest on the same
  // counts.
  int64_t days = 0, friends = 0;
  // `spinning` is cleared when the result shows, but `spun` stays set, which limits a dialog to
  // one spin. `collected` does the same for the collect button.
  bool ready = false, spinning = false, spun = false, collected = false;
  // `section` counts from 1. `overshoot` is in degrees: how far past the section the disc runs
  // before it settles back.
  int section = 1, overshoot = 0;
  // `amount` is the value of the section alone; `totalCoins` is the figure shown as the total and
  // held by the model as the prize.
  int64_t amount = 0, totalCoins = 0;
  // Disc rotation at the last tick sound; the next tick is measured from here.
  double tickFrom = 0;
};

// Cuts the last three digits without rounding, so 12500 becomes "12K" and 12999 does too. 9999 has
// four digits and goes to addThous.
std::string DailyWheel::sectionLabel(int64_t amount) {
  const std::string plain = std::to_string(amount);
  if (plain.size() > 4) return plain.substr(0, plain.size() - 3) + "K";
  return Helpers::addThous(amount);
}

std::string DailyWheel::friendsNote(int64_t friends) {
  return std::to_string(friends) + (friends == 1 ? " FRIEND" : " FRIENDS");
}

void DailyWheel::install() {
  // The templates capture a plain `this`, so this object must stay alive for as long as the queue
  // can call them.
  queue_.install(
      DialogType::dailySpin, [this](const HostRef& h, const DialogEntry& e) { dailySpin(h, e); },
      [this] {
        std::vector<std::string> list = services_.theme.pictures(kKeys);
        // These pictures are named by constants in this code and not looked up through a theme
        // key, so they are added by hand to be decoded before the dialog opens.
        list.insert(list.end(), {kWheelBg, kSection, kCap, pictures::coin});
        return list;
      });
  queue_.install(
      DialogType::dailySpinOutro, [this](const HostRef& h, const DialogEntry& e) { dailySpinOutro(h, e); },
      [this] { return services_.theme.pictures(std::string(kKeys) + ".outro"); });
}

void DailyWheel::dailySpin(const HostRef& host, const DialogEntry&) {
  auto g = host->group();
  // A host whose group is already gone gets no content, and no timers are started for it.
  if (!g) return;
  const DialogServices& s = services_;
  auto& display = s.engine.display();
  auto& random = s.engine.random();
  auto spin = std::make_shared<Spin>();
  spin->host = host;
  spin->days = static_cast<int64_t>(s.model.record().days.size());
  spin->friends = listLength(s.model.record().fbFriends);

  s.sound.playEffect("sfx/slot-jackpot");

  // The coin burst, behind the intro image; the world's gravity is whatever is set now.
  auto burst = display.newGroup(g);
  burst->name = "dailySpin.burst";
  const ScreenMetrics& screen = queue_.screen();
  for (int k = 0; k < kBurstCoins; ++k) {
    // Drawn in the same order whether the coins show or not.
    const int size = random.random(kMinCoin, kMaxCoin);
    const float ix = static_cast<float>(random.random(-kBurstImpulse, kBurstImpulse));
    const float iy = static_cast<float>(random.random(-kBurstImpulse, kBurstImpulse));
    const float ox = static_cast<float>(random.random(-kBurstOffCentre, kBurstOffCentre));
    const float oy = static_cast<float>(random.random(-kBurstOffCentre, kBurstOffCentre));
    // The skip has to stay below the five draws. The loop uses up 80 x 5 = 400 random numbers
    // either way, so the later draw of the section takes the same place in the sequence with or
    // without coins.
    if (!s.registries.motion.showers()) continue;
    auto coin = display.newImageRect(burst, pictures::coin, size, size);
    coin->name = "dailySpin.burstCoin";
    coin->isVisible = false;
    eng::WeakObj weak = coin;
    eng::Engine& engine = s.engine;
    Registries& registries = s.registries;
    s.registries.timer(kBurstDelayMs, lifetime_.guard([&engine, &registries, weak, size, ix, iy, ox, oy,
                                                       cx = static_cast<float>(screen.centerX),
                                                       cy = static_cast<float>(screen.centerY)](eng::TimerEvent&) {
      auto c = weak.lock();
      // A coin that went away with its dialog during the delay gets no body, so there is nothing
      // to clean up for it.
      if (!c || c->isRemoved()) return;
      c->isVisible = true;
      eng::BodyDef def;
      def.x = cx;
      def.y = cy;
      // The body is a circle that fits the picture: a coin of size 60 gets radius 30.
      def.radius = static_cast<float>(size) / 2;
      def.density = kCoinDensity;
      def.friction = kCoinFriction;
      def.bounce = kCoinBounce;
      def.group = kBurstGroup;
      // The body moves in screen coordinates, but the coin sits in the host's group, which
      // processDialogs places at the screen centre. Subtracting the centre converts between them:
      // a body at cx + 30 puts the coin at x = 30.
      def.onPose = [weak, cx, cy](float x, float y, float rotation) {
        if (auto obj = weak.lock()) {
          obj->x = x - cx;
          obj->y = y - cy;
          obj->rotation = rotation;
        }
      };
      eng::Physics& physics = engine.physics();
      const eng::BodyId body = physics.addBody(def);
      // The push acts up to 40 units off the centre on either axis, so it also sets the coin
      // turning instead of just moving it.
      physics.applyLinearImpulse(body, ix, iy, cx + ox, cy + oy);
      // The body is removed whether or not the coin still exists; otherwise closing the dialog
      // early would leave bodies in the world.
      registries.timer(kBurstLifeMs, [&physics, weak, body](eng::TimerEvent&) {
        physics.removeBody(body);
        if (auto obj = weak.lock()) obj->removeSelf();
      });
    }));
  }
  // One sound for the whole burst, outside the loop, so it also plays when the coins are switched
  // off.
  s.registries.timer(kBurstDelayMs, lifetime_.guard([&s](eng::TimerEvent&) { s.sound.playEffect("sfx/coin-drop1"); }));

  // The intro image pops in, waits, shrinks away; then the panel comes.
  auto intro = popIn(s, g, std::string(kKeys) + ".intro", "dailySpin.intro", kIntroMs);
  eng::TweenDef out;
  // This delay runs from the same moment as the pop-in, not from its end: the image grows until
  // 1000 ms, rests until 2000 ms, and has shrunk by 3000 ms, when the panel is built.
  out.delay = kIntroHoldMs;
  out.time = kIntroMs;
  out.xScale = out.yScale = 0.01;
  out.ease = eng::easing::inBack;
  eng::WeakObj weakIntro = intro;
  out.onComplete = lifetime_.guard([this, weakIntro, spin] {
    if (auto i = weakIntro.lock()) i->removeSelf();
    buildPanel(spin);
  });
  s.registries.transition(intro, out);
}

void DailyWheel::buildPanel(const std::shared_ptr<Spin>& spin) {
  auto host = spin->host.lock();
  auto g = host ? host->group() : nullptr;
  // The intro takes seconds, and the dialog may have been closed in that time.
  if (!g) return;
  const DialogServices& s = services_;
  const Theme& theme = s.theme;
  const std::string t = kKeys;
  auto& display = s.engine.display();
  const ScreenMetrics& screen = queue_.screen();

  auto panel = display.newGroup(g);
  panel->name = "dailySpin.panel";
  spin->panel = panel;
  const ThemePicture bgPic = theme.picture(t + ".bg");
  auto bg = display.newImageRect(panel, bgPic.img, bgPic.width, bgPic.height);
  bg->name = "dailySpin.bg";
  // The whole background takes the tap, not just the wheel. Taps during the slide reach startSpin
  // too, which ignores them until `ready` is set.
  bg->isHitTestable = true;
  bg->addTapListener([this, spin](eng::TapEvent&) {
    startSpin(spin);
    return true;
  });
  // Starts one screen height below its resting place at y = 0.
  panel->y = screen.h;
  eng::TweenDef slide;
  slide.time = kPanelMs;
  slide.y = 0;
  slide.ease = eng::easing::outExpo;
  // The labels, the disc and its body are made after the slide, so until then the panel is a bare
  // background.
  slide.onComplete = lifetime_.guard([this, spin] {
    auto panel = spin->panel.lock();
    if (!panel) return;
    const DialogServices& s = services_;
    const Theme& theme = s.theme;
    const std::string t = kKeys;
    auto& display = s.engine.display();
    auto label = [&](const std::string& key, const std::string& content) {
      auto text = dialogParts::text(s, std::static_pointer_cast<eng::Group>(panel), t + "." + key, content);
      text->name = "dailySpin." + key;
      return text;
    };
    // For n = 7 the labels read "70%" and "DAY 7 = 7x10%".
    const int64_t n = spin->days, f = spin->friends;
    spin->daily = label("daily", "0");
    label("loyalty", Helpers::addThous(10 * n) + "%");
    label("loyaltyNote", "DAY " + std::to_string(n) + " = " + std::to_string(n) + "x10%");
    label("friends", Helpers::addThous(10 * f) + "%");
    label("friendsNote", friendsNote(f));
    auto total = label("total", "0");
    // Pins the left edge, so the text grows to the right when the "0" is replaced by the total.
    total->anchorX = 0;
    spin->total = total;

    // The wheel: a turning disc of ten tinted sections under a fixed cap.
    auto group = display.newGroup(std::static_pointer_cast<eng::Group>(panel));
    group->name = "dailySpin.wheel";
    group->x = theme.number(t + ".wheel.x");
    group->y = theme.number(t + ".wheel.y");
    spin->wheel = group;
    auto disc = display.newGroup(group);
    disc->name = "dailySpin.disc";
    spin->disc = disc;
    auto wheelBg = display.newImage(disc, kWheelBg);
    wheelBg->name = "dailySpin.wheelBg";
    wheelBg->isHitTestable = true;
    s.engine.input().keys().add(wheelBg);
    wheelBg->addTapListener([this, spin](eng::TapEvent&) {
      startSpin(spin);
      return true;
    });
    const auto colors = sectionColors(colors_);
    const ThemeText labelStyle = theme.text(t + ".wheel.label");
    const double distance = theme.number(t + ".wheel.labelDistance");
    for (int i = 1; i <= wheel::kSections; ++i) {
      auto section = display.newGroup(disc);
      section->name = "dailySpin.section." + std::to_string(i);
      // Sections are laid out against the turning direction, so rotating the disc by +(i - 1)
      // steps brings section i to the top. With a step of 36 degrees, section 3 sits at -72 and a
      // disc rotation of 72 lifts it up. land relies on this.
      section->rotation = -(i - 1) * wheel::kSectionDegrees;
      auto img = display.newImage(section, kSection);
      // The anchor is the bottom edge, which lies on the disc's centre, so the section turns about
      // the hub.
      img->anchorY = 1;
      img->setFillColor(colorOf(colors[static_cast<size_t>(i - 1)]));
      eng::TextDef def = labelStyle.textDef(eng::TextAlign::center);
      def.width = kLabelWidth;
      auto text = display.newText(section, def);
      text->name = section->name + ".label";
      text->setText(sectionLabel(wheel::amountOf(i, s.model.base())));
      // Up is negative y: the label sits above the hub, within its section's own rotated group.
      text->y = -distance;
      spin->sections.push_back(img);
    }
    const auto last = s.model.record().lastSpin;
    // Opens on the section of the previous spin. With no record, or a value outside the range, the
    // disc stays at 0 and shows section 1.
    if (last && *last >= 1 && *last <= wheel::kSections) disc->rotation = wheel::kSectionDegrees * (*last - 1);
    spin->tickFrom = disc->rotation;
    auto cap = display.newImage(group, kCap);
    cap->name = "dailySpin.cap";
    spin->cap = cap;

    // The disc on the physics world, without gravity from now on.
    eng::Physics& physics = s.engine.physics();
    physics.setGravity(0, 0);
    // Measured with the panel at rest, so this is the wheel's final place on screen. During the
    // slide it would give a point further down.
    const eng::Point at = group->localToContent(0, 0);
    eng::BodyDef body;
    body.x = static_cast<float>(at.x);
    body.y = static_cast<float>(at.y);
    body.rotation = static_cast<float>(disc->rotation);
    body.radius = kDiscRadius;
    body.density = kDiscDensity;
    body.friction = kDiscFriction;
    body.bounce = kDiscBounce;
    eng::WeakObj weakDisc = disc;
    // The callback goes into the definition before addBody has returned an id, so it reads the id
    // through this shared cell, which is filled right after the body is made.
    auto id = std::make_shared<eng::BodyId>();
    // Only the rotation is taken over; the position is ignored, so physics cannot move the wheel
    // off its place.
    body.onPose = [weakDisc, id, &physics](float, float, float rotation) {
      auto d = weakDisc.lock();
      if (d && !d->isRemoved())
        d->rotation = rotation;
      else
        physics.removeBody(*id);  // the dialog went before its spin
    };
    *id = spin->body = physics.addBody(body);

    // A tick for every section that passes the top; it stops with the wheel.
    Sound& sound = s.sound;
    s.engine.runtime().addEnterFrame(
        [spin, &sound] {
          auto d = spin->disc.lock();
          if (!d) return;
          // The absolute difference works for both turning directions. There is at most one tick
          // per frame: with a step of 36, a jump from 0 to 100 sounds once, and the next tick
          // comes beyond 136.
          if (std::fabs(d->rotation - spin->tickFrom) > wheel::kSectionDegrees) {
            sound.playEffect("sfx/reel-stop");
            spin->tickFrom = d->rotation;
          }
        },
        group);

    group->xScale = group->yScale = 0.001;
    eng::TweenDef grow;
    grow.time = kWheelGrowMs;
    grow.xScale = grow.yScale = 1;
    grow.ease = eng::easing::outElastic;
    s.registries.transition(group, grow);
    // Set last, once the disc and its body exist. The wheel is still growing at this point, and a
    // tap already starts the spin.
    spin->ready = true;
  });
  s.registries.transition(panel, slide);
}

void DailyWheel::startSpin(const std::shared_ptr<Spin>& spin) {
  // The background and the wheel both lead here, so this check is what keeps a second tap from
  // drawing another prize or applying the torque again.
  if (!spin->ready || spin->spinning || spin->spun) return;
  spin->spinning = spin->spun = true;
  const DialogServices& s = services_;
  auto& random = s.engine.random();

  if (auto cap = spin->cap.lock()) {
    eng::TweenDef down;
    down.time = 200;
    down.xScale = down.yScale = 0.9;
    down.ease = eng::easing::outExpo;
    s.registries.transition(cap, down);
    eng::TweenDef up;
    // Waits out the 200 ms of the first tween, so the two never pull the scale in different
    // directions.
    up.delay = 200;
    up.time = 200;
    up.xScale = up.yScale = 1;
    up.ease = eng::easing::inOutExpo;
    s.registries.transition(cap, up);
  }

  // A prize drawn before (and not collected) is where the wheel lands again.
  if (const auto pending = s.model.pendingDailyWheel()) {
    // Clamped because section - 1 later indexes the colour array; a stored value out of range
    // would read past it.
    spin->section = static_cast<int>(std::clamp<int64_t>(pending->first, 1, wheel::kSections));
    // The stored total is used as it is, not worked out again, so the figure shown is the pending
    // one even if the number of friends has changed since.
    spin->totalCoins = pending->second;
  } else {
    // exchange takes the scripted value and clears it, so the draw after it is random again. No
    // random number is used up for a scripted draw.
    const int r = scriptedDraw ? *std::exchange(scriptedDraw, std::nullopt) : random.random(1, wheel::kTotalWeight);
    spin->section = wheel::sectionOf(r);
    spin->totalCoins = wheel::totalOf(wheel::amountOf(spin->section, s.model.base()), spin->days, spin->friends);
    // Handed to the model before anything turns, so a dialog closed in mid-spin leaves its prize
    // pending.
    s.model.drawDailyWheel(spin->section, spin->totalCoins);
  }
  spin->amount = wheel::amountOf(spin->section, s.model.base());
  const int o = scriptedOvershoot ? *std::exchange(scriptedOvershoot, std::nullopt)
                                  : random.random(wheel::kMinOvershoot, wheel::kMaxOvershoot);
  spin->overshoot = wheel::overshootOf(o);

  eng::Physics& physics = s.engine.physics();
  // The torque comes 300 ms after the tap, and the body then turns freely for 1000 ms before land
  // takes over.
  s.registries.timer(kTorqueDelayMs, lifetime_.guard([this, spin, &physics](eng::TimerEvent&) {
    physics.applyTorque(spin->body, kTorque);
    services_.registries.timer(kFreeSpinMs, lifetime_.guard([this, spin](eng::TimerEvent&) { land(spin); }));
  }));
}

void DailyWheel::land(const std::shared_ptr<Spin>& spin) {
  const DialogServices& s = services_;
  eng::Physics& physics = s.engine.physics();
  // Snapped to 0 and off the world: from here the tweens turn it.
  physics.setAngularVelocity(spin->body, 0);
  // The body has to go before the tween starts, or its pose callback would keep overwriting the
  // rotation. This comes before the disc check, so the body is dropped even when the dialog is
  // gone.
  physics.removeBody(spin->body);
  auto disc = spin->disc.lock();
  if (!disc) return;
  // The tween's target is an absolute angle, so the disc must start from a known one. Resetting
  // `tickFrom` with it keeps the snap itself from sounding as a tick.
  disc->rotation = 0;
  spin->tickFrom = 0;
  eng::TweenDef main;
  main.time = s.engine.random().random(kMinLandingMs, kMaxLandingMs);
  // Three full turns, then the section, then the overshoot. With a step of 36, section 4 and
  // overshoot 10 give 1080 + 108 + 10 = 1198.
  main.rotation = kTurns + wheel::kSectionDegrees * (spin->section - 1) + spin->overshoot;
  main.ease = eng::easing::outExpo;
  main.onComplete = lifetime_.guard([this, spin] {
    auto disc = spin->disc.lock();
    if (!disc) return;
    // The disc is already exactly on its section, so there is nothing to turn back.
    if (spin->overshoot == 0) {
      showResult(spin);
      return;
    }
    eng::TweenDef settle;
    // 80 ms per degree: an overshoot of 10 takes 800 ms, one of 25 takes 2000 ms.
    settle.time = spin->overshoot * kSettlePerDegreeMs;
    // Takes off just the overshoot: 1198 goes back to 1188, which is three turns plus 108, the
    // angle of section 4.
    settle.rotation = disc->rotation - spin->overshoot;
    settle.ease = eng::easing::inOutBack;
    settle.onComplete = lifetime_.guard([this, spin] { showResult(spin); });
    services_.registries.transition(disc, settle);
  });
  s.registries.transition(disc, main);
}

void DailyWheel::showResult(const std::shared_ptr<Spin>& spin) {
  const DialogServices& s = services_;
  s.sound.playEffect("sfx/bonus");
  spin->spinning = false;
  auto disc = std::dynamic_pointer_cast<eng::Group>(spin->disc.lock());
  if (!disc) return;

  // The won section flashes: an additive copy over it.
  auto& display = s.engine.display();
  const auto colors = sectionColors(colors_);
  auto flash = display.newImage(disc, kSection);
  flash->name = "dailySpin.flash";
  flash->anchorY = 1;
  // The same rotation as the section itself. As a child of the disc, the flash shares its turn and
  // lies exactly on the section at the top.
  flash->rotation = -(spin->section - 1) * wheel::kSectionDegrees;
  flash->setFillColor(colorOf(colors[static_cast<size_t>(spin->section - 1)]));
  flash->blendMode = eng::BlendMode::add;
  flash->alpha = 0;
  eng::TweenDef on;
  on.time = 300;
  on.alpha = 0.3;
  on.ease = eng::easing::outBounce;
  s.registries.transition(flash, on);
  eng::TweenDef off;
  off.delay = 300;
  off.time = 700;
  off.alpha = 0;
  off.ease = eng::easing::inOutExpo;
  s.registries.transition(flash, off);

  // Runs while the flash is still fading. The collect button is first made here, so collect cannot
  // be reached before the result is on screen.
  s.registries.timer(kResultDelayMs, lifetime_.guard([this, spin](eng::TimerEvent&) {
    const DialogServices& s = services_;
    auto panel = std::dynamic_pointer_cast<eng::Group>(spin->panel.lock());
    // The dialog may have closed during the delay; without a panel there is nothing to add the
    // button to.
    if (!panel || panel->isRemoved()) return;
    if (auto daily = spin->daily.lock()) daily->setText(Helpers::addThous(spin->amount));
    if (auto total = spin->total.lock()) {
      total->setText(Helpers::addThous(spin->totalCoins));
      // Has to follow setText, because it is the new text whose width matters.
      Helpers::checkWidth(*total, s.theme.number(std::string(kKeys) + ".total.width"), 0, true);
    }
    s.sound.playEffect("sfx/coin-drop");
    s.sound.playEffect("sfx/coin-drop1");
    CoinShowerDef shower;
    shower.coins = kShowerCoins;
    coinShower(s.engine, s.registries, queue_.screen(), shower);
    const ThemePicture pic = s.theme.picture(std::string(kKeys) + ".button");
    auto button = s.engine.display().newImage(panel, pic.img);
    button->name = "dailySpin.collect";
    button->x = pic.x;
    button->y = pic.y;
    spin->button = button;
    dialogParts::button(s, button, lifetime_.guard([this, spin] { collect(spin); }));
  }));
}

void DailyWheel::collect(const std::shared_ptr<Spin>& spin) {
  // The payment waits for a timer, and further taps can arrive in the meantime; they stop here.
  if (spin->collected) return;
  spin->collected = true;
  const DialogServices& s = services_;
  s.sound.playEffect("sfx/coin-drop");
  s.sound.playEffect("sfx/coin-drop1");
  if (auto button = spin->button.lock()) coinFountain(button);
  s.registries.timer(kCollectDelayMs, lifetime_.guard([this, spin](eng::TimerEvent&) {
    const DialogServices& s = services_;
    auto host = spin->host.lock();
    // The model pays the pending prize once, whatever happens to the dialog.
    const auto prize = s.model.pendingDailyWheel();
    const bool paid = s.model.collectDailyWheel();
    if (paid) s.analytics.designEvent("Dialogs:daily spin outro:won", static_cast<double>(prize->second));
    if (!host || host->closing() || host->removed()) return;
    // This dialog's entry stays in the list until its host has faded out, so position 2 is
    // directly behind it: [wheel, A] becomes [wheel, outro, A]. Insert before closing, so that the
    // close finds the outro as the next entry.
    queue_.insertAt(2, {DailySpinOutroDialog{}});
    host->closeDialog(true);
  }));
}

void DailyWheel::coinFountain(const eng::ObjRef& from) {
  const DialogServices& s = services_;
  auto& display = s.engine.display();
  auto& random = s.engine.random();
  const ScreenMetrics& screen = queue_.screen();
  const eng::Bounds b = from->contentBounds();
  const double startX = (b.xMin + b.xMax) / 2;
  // A quarter of the width to either side: from a button 200 wide, coins start within 50 of its
  // middle.
  const double spread = b.width() / 4;
  for (int k = 1; k <= kFountainCoins; ++k) {
    // Drawn in the same order whether the coins show or not.
    const int size = random.random(kMinCoin, kMaxCoin);
    const double x = startX + (random.random() * 2 - 1) * spread;
    const int turn = random.random(0, 359);
    const int d = random.random(-250, 250);
    // Later coins wait longer: the first leaves after 5 to 15 ms, the 80th after 400 to 1200 ms.
    const double t = random.random(5, 15) * static_cast<double>(k);
    if (!s.registries.motion.showers()) continue;
    // Made without a parent group, so the coins do not fade or disappear with the dialog, which
    // starts to close 200 ms after the tap.
    auto coin = display.newImageRect(nullptr, pictures::coin, size, size);
    coin->name = "dailySpin.fountainCoin";
    coin->x = x;
    coin->y = screen.bottom + 100;
    coin->xScale = coin->yScale = 0.2;
    coin->rotation = turn;
    eng::WeakObj weak = coin;
    // Flipping as in the shower: the horizontal scale runs 1 -> -1 and snaps back.
    const double flipFrom = s.engine.gameMs() + k * 5.0;
    eng::Engine& engine = s.engine;
    engine.runtime().addEnterFrame(
        [weak, flipFrom, &engine] {
          auto c = weak.lock();
          if (!c) return;
          const double now = engine.gameMs();
          if (now < flipFrom) return;
          const double phase = std::fmod(now - flipFrom, CoinShowerDef::kFlipMs) / CoinShowerDef::kFlipMs;
          // The size is taken from yScale, which the rise tween is changing, so the flip grows
          // with the coin. At phase 0.25 the x scale is half the size, at 0.5 it is 0, at 0.75 it
          // is minus half.
          const double size = std::fabs(c->yScale);
          c->xScale = size * (1 - 2 * phase);
        },
        coin);
    eng::TweenDef out;
    out.delay = t;
    out.time = 300;
    // Sways to one side for 300 ms and to the other for the next 300, together as long as the
    // rise. A negative d swaps the sides.
    out.x = x - d;
    out.ease = eng::easing::outQuad;
    s.registries.transition(coin, out);
    eng::TweenDef back;
    back.delay = t + 300;
    back.time = 300;
    back.x = x + d;
    back.ease = eng::easing::inQuad;
    s.registries.transition(coin, back);
    eng::TweenDef rise;
    rise.delay = t;
    rise.time = 600;
    rise.y = screen.top - 200;
    // xScale is left out because the frame handler above sets it; tweening it here would fight the
    // flip.
    rise.yScale = 1;
    rise.onComplete = [weak] {
      if (auto c = weak.lock()) c->removeSelf();
    };
    s.registries.transition(coin, rise);
  }
}

void DailyWheel::dailySpinOutro(const HostRef& host, const DialogEntry&) {
  auto g = host->group();
  if (!g) return;
  const DialogServices& s = services_;
  auto outro = popIn(s, g, std::string(kKeys) + ".outro", "dailySpinOutro.image", kIntroMs);
  std::weak_ptr<DialogHost> weak = host;
  outro->isHitTestable = true;
  s.engine.input().keys().add(outro, eng::KeyRole::cancel);
  outro->addTapListener([weak, &s](eng::TapEvent&) {
    auto h = weak.lock();
    // Taps during the fade-out are swallowed without a second sound.
    if (!h || h->closing()) return true;
    s.sound.playEffect("sfx/slot-press");
    h->closeDialog(true);
    return true;
  });
}

}  // namespace plumora
