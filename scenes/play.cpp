/*
 * Builds the play scene in one pass and then turns taps, model signals and the reel set's calls
 * into changes on screen. `values` is the shared state: the controls write lines, bet and total
 * bet, and the reel set reads them back through the `SlotHost` overrides. A tap on a control
 * checks that it is enabled, updates `values`, refreshes the read-outs and, for the spin and
 * max-lines buttons, asks the model whether the total can be paid before starting the reels.
 * `build` must run once a `shared_ptr` owns the object, because the callbacks it registers lock a
 * weak pointer to it and do nothing when that is empty.
 */
#include "scenes/play.h"
#include "app/scene_names.h"

#include <algorithm>

#include "app/button_feedback.h"
#include "app/display_config.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/stats.h"
#include "app/theme.h"
#include "dialogs/dialog_queue.h"
#include "dialogs/templates.h"
#include "engine/alert.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "model/player_model.h"
#include "model/player_settings.h"
#include "platform/analytics.h"
#include "scenes/autoplay.h"
#include "scenes/play_background.h"
#include "scenes/play_overlay.h"
#include "scenes/play_selection.h"
#include "slots/jackpots.h"
#include "slots/spin_script.h"

namespace plumora {
namespace {

/// Where the machine's own pictures come from: the documents directory once a machine that
/// lives on the server has been downloaded, the resources otherwise.
eng::BaseDir machineDirectory(const PlayServices& services) {
  // A name missing from the machine list or from the save falls back to the resources, and only
  // the exact value "Y" counts as downloaded.
  const auto* entry = machines::findByName(services.machines, services.selection.selectedSlots);
  if (!entry || !entry->filesOnServer.value_or(false)) return eng::BaseDir::resources;
  const auto it = services.gameSave.machines.find(services.selection.selectedSlots);
  const bool downloaded = it != services.gameSave.machines.end() && it->second.downloaded == "Y";
  return downloaded ? eng::BaseDir::documents : eng::BaseDir::resources;
}

}  // namespace

// `setup` and `slotTheme` are dereferenced without a check, so the selection must hold both before
// this runs. They are kept as references, so the objects behind them must live as long as this
// module.
Play::Play(const PlayServices& services)
    : services_(services),
      setup_(*services.selection.setup),
      slotTheme_(*services.selection.slotTheme),
      draw_(*services.selection.setup),
      random_(services.engine.random()) {
  draw_.buildTable();
  if (services.scriptedDraws) script_ = std::make_unique<rules::ScriptedTiles>(draw_, random_);
  values.lines = setup_.defaultLines;
  values.maxLines = setup_.maxLines;
  values.directory = machineDirectory(services);
}

// A win still held back when the scene goes (it is saved already) is shown on the way out.
Play::~Play() { services_.model.revealWin(); }

void Play::build(const eng::GroupRef& view) {
  eng::Display& display = services_.engine.display();
  const ScreenMetrics& s = services_.screen;
  // Start transitions are collected here and handed over together near the end, once the reel set
  // and the bars exist.
  std::vector<PendingTransition> start;

  bg = display.newGroup(view);
  bg->name = "bg";
  content = display.newGroup(view);
  content->name = "content";
  ui = display.newGroup(view);
  ui->name = "ui";
  services_.captureGroup = view;
  // The win overlays' pictures, decoded while the player plays, not on the frame of the win.
  display.preload(WinOverlay::pictures(services_.theme));

  background = buildBG(display, slotTheme_, bg, values.directory);
  background->x = s.centerX;
  background->y = s.centerY;
  background->alpha = 0;
  {
    eng::TweenDef fade;
    fade.time = kFadeInMs;
    fade.alpha = 1;
    start.push_back({background, fade});
  }

  // The reel set is placed by its centre: a holder at the reel window's centre carries it,
  // and the frame follows the holder every frame.
  const slots::SlotBinding binding{services_.engine,
                                   services_.registries,
                                   services_.sound,
                                   services_.publicStats,
                                   *this,
                                   draw_,
                                   script_ ? static_cast<rules::RandomSource&>(*script_) : random_,
                                   services_.selection.selectedSlots};
  auto holder = display.newGroup(content);
  holder->name = "slotM";
  slotM = slots::SlotMachine::create(binding, holder, setup_.reelAmount, setup_.tileAmount, setup_, slotTheme_);
  holder->insert(slotM->group);
  // The lines' numbers follow the player's setting, also when it changes with the machine open.
  const std::string markFont = services_.theme.text("ui.payTable.special.title").font;
  slotM->showLineNumbers(services_.playerSettings.get().colourFreeMarks, markFont);
  std::weak_ptr<slots::SlotMachine> weakSet = slotM;
  lineNumbers_ = services_.playerSettings.changed.subscribe([weakSet, markFont](const SettingsChanged& c) {
    if (auto set = weakSet.lock()) set->showLineNumbers(c.now.colourFreeMarks, markFont);
  });
  // Moves the reel group by the opposite of its background's position, so that the background sits
  // on the holder's origin. A background at (300, 200) puts the group at (-300, -200). Without a
  // background the group stays where it was created.
  if (slotM->bg) {
    slotM->group->x = -slotM->bg->x;
    slotM->group->y = -slotM->bg->y;
  }
  // The reels start off to the left and slide to the middle: with a `centerX` of 512 they go from
  // -512 to 512, beginning at 1000 ms and arriving at 1500 ms.
  holder->x = -s.centerX;
  holder->y = slotTheme_.slotY(s.centerY);
  {
    eng::TweenDef slide;
    slide.delay = kReelsDelayMs;
    slide.time = kReelsSlideMs;
    slide.x = s.centerX;
    slide.ease = eng::easing::outBack;
    start.push_back({holder, slide});
  }
  // The frame is a sibling of the holder, not its child, so that a theme can put it behind the
  // reels. It therefore doesn't inherit the slide and has to copy the holder's position.
  slotFrame = display.newImage(content, slotTheme_.slotFrame.img, values.directory);
  slotFrame->name = "slotFrame";
  slotFrame->x = holder->x;
  slotFrame->y = holder->y;
  if (slotTheme_.slotFramePosition == "behind") slotFrame->toBack();
  {
    std::weak_ptr<eng::Image> frame = slotFrame;
    std::weak_ptr<eng::Group> weakHolder = holder;
    services_.registries.frameListener(services_.engine.runtime().addEnterFrame(
        [frame, weakHolder] {
          auto f = frame.lock();
          auto h = weakHolder.lock();
          if (!f || !h) return;
          f->x = h->x;
          f->y = h->y;
        },
        slotFrame));
  }

  availableBets = slotM->availableBets();
  // Positions count from 1 and 0 means no bet at all. With bets 1, 5, 10 the start position 2
  // picks `availableBets[1]`, which is 5, and 20 lines make a total of 100. A single bet gives
  // position 1; an empty list gives position 0 and a bet of 0.
  betPosition = std::min<int>(kStartBetPosition, static_cast<int>(availableBets.size()));
  values.bet = betPosition > 0 ? availableBets[betPosition - 1] : 0;
  values.totalBet = values.bet * values.lines;

  buildUI(setup_, slotTheme_);

  std::weak_ptr<Play> weak = weak_from_this();
  // Registered after `buildUI`, which creates the `betCtrl.text` passed along here. Running on
  // each frame lets the lock win again after the reel set has switched the controls back on.
  services_.registries.frameListener(services_.engine.runtime().addEnterFrame(
      [weak] {
        if (auto self = weak.lock()) self->freeSpinLock();
      },
      betCtrl.text));

  services_.helpers.processTransitions(start);
  services_.privateStats.add("Slot Machine Visits", 1, "dynamic");

  // The model reports; the scene shows. A bet that opens at a new level joins the list at once.
  freeSpinsChanged_ = services_.model.freeSpinsChanged.subscribe([weak](const FreeSpinsChanged& change) {
    // A stake that takes the count from 3 to 2 changes only the number; one that takes it from 1
    // to 0, or a change for another reason, also switches the button's caption.
    auto self = weak.lock();
    if (!self) return;
    self->freeSpinsShown(change.after);
    // The last free spin taken, the button says SPIN again: the next tap is paid.
    if (change.reason != Reason::stake || change.after == 0) self->toggleSpinButton();
  });
  levelUp_ = services_.model.levelUp.subscribe([weak](const LevelUp&) {
    if (auto self = weak.lock()) self->refreshBets();
  });

  buildAutoplay();

  // A pick game this machine still owes (won before the game was closed) opens as after a spin.
  if (const auto& owed = services_.model.pendingBonus(); owed && owed->machine == services_.selection.selectedSlots)
    slotM->resumeBonus();
}

// --- controls -----------------------------------------------------------

void Play::refreshBets() {
  if (!slotM) return;
  availableBets = slotM->availableBets();
  // Keeps the position inside the new list: 6 becomes 4 when four bets are left. An empty list
  // gives 1, which is not a valid position, so `changeBet` tests for an empty list before it
  // indexes.
  betPosition = std::clamp(betPosition, 1, std::max(1, static_cast<int>(availableBets.size())));
}

void Play::toggleSpinButton() {
  if (autoplay && autoplay->running()) return;  // the button counts the run's spins
  // Only visibility changes here; the number itself is written by `freeSpinsShown`.
  const bool free = services_.model.shownFreeSpins() > 0;
  if (spinButton.text) spinButton.text->isVisible = !free;
  if (spinButton.freeTextTitle) spinButton.freeTextTitle->isVisible = free;
  if (spinButton.freeTextNum) spinButton.freeTextNum->isVisible = free;
}

void Play::changeLines(int step) {
  playPress();
  // Only the sign of `step` matters. The count wraps at both ends: with 20 lines, less at 1 goes
  // to 20 and more at 20 goes to 1. The press sound has already played, even when the arrow is
  // disabled or the bet is locked.
  if (!enabled(step < 0 ? linesCtrl.less : linesCtrl.more) || services_.model.betLocked()) return;
  if (step < 0)
    values.lines = values.lines <= 1 ? setup_.maxLines : values.lines - 1;
  else
    values.lines = values.lines >= setup_.maxLines ? 1 : values.lines + 1;
  setText(linesCtrl.text, std::to_string(values.lines), 0);
  values.totalBet = values.lines * values.bet;
  showTotal();
  if (slotM) slotM->toggleLines(values.lines, false);
}

void Play::changeBet(int step) {
  playPress();
  if (!enabled(step < 0 ? betCtrl.less : betCtrl.more) || availableBets.empty() || services_.model.betLocked()) return;
  // Wraps like the lines, but over list positions: with five bets, less at position 1 goes to 5,
  // and the bet is then read at index 4.
  const int last = static_cast<int>(availableBets.size());
  if (step < 0)
    betPosition = betPosition <= 1 ? last : betPosition - 1;
  else
    betPosition = betPosition >= last ? 1 : betPosition + 1;
  values.bet = availableBets[betPosition - 1];
  values.totalBet = values.lines * values.bet;
  showBet();
  showTotal();
}

void Play::spinPressed() {
  // Comes before the enabled check so that a tap meant to stop autoplay or moving reels is taken
  // even while the button is disabled.
  if (spinTapTaken()) return;
  if (!enabled(spinButton.group)) return;
  toggleSpinButton();
  // Asks before spinning, so a balance that is too short leads to the offer and the reels stay
  // still.
  if (services_.model.payment(values.totalBet) == SpinPayment::shortOfCoins) {
    offerCoins(0);
    return;
  }
  playPress();
  slotM->spin();
}

void Play::maxLinesPressed() {
  if (!enabled(maxLinesButton) || services_.model.betLocked()) return;
  // The lines are raised before the payment check, because the check needs the new total: at a bet
  // of 5, going from 10 to 20 lines asks for 100, not 50. When the coins fall short, the lines
  // stay at the maximum.
  values.lines = values.maxLines;
  setText(linesCtrl.text, std::to_string(values.lines), 0);
  values.totalBet = values.lines * values.bet;
  showTotal();
  if (services_.model.payment(values.totalBet) == SpinPayment::shortOfCoins) {
    offerCoins(0);
    return;
  }
  playPress();
  slotM->spin();
}

void Play::homePressed() {
  if (!enabled(menuBtn)) return;
  if (services_.gameSave.freeSpins <= 0) {
    leave();
    return;
  }
  // The answer may come after the scene is gone, hence the weak pointer. Any label other than "OK"
  // leaves the free spins and the scene untouched.
  std::weak_ptr<Play> weak = weak_from_this();
  services_.engine.alerts().showAlert("WARNING", "You will lose your free spins if you exit this game!",
                                      {"OK", "Cancel"}, [weak](const eng::AlertEvent& answer) {
                                        auto self = weak.lock();
                                        if (!self || answer.label != "OK") return;
                                        self->services_.model.forfeitFreeSpins();
                                        self->leave();
                                      });
}

void Play::leave() {
  services_.engine.audio().stop(Sound::kMusicChannel);
  playPress();
  services_.engine.scenes().gotoScene(sceneNames::reset);
}

void Play::offerCoins(double delayMs) {
  // What the queue holds (a level reward, say) is shown first: it may be the coins missing.
  // The offer follows at a later tap, once nothing is queued.
  if (!services_.dialogs.empty()) {
    services_.dialogs.processDialogs();
    return;
  }
  // Zero or less emits within this call, as the button taps ask for; a positive delay goes through
  // a timer that does nothing if the scene has been destroyed meanwhile.
  if (delayMs <= 0) {
    keepPlayingWanted.emit({});
    return;
  }
  std::weak_ptr<Play> weak = weak_from_this();
  services_.registries.timer(delayMs, [weak](eng::TimerEvent&) {
    if (auto self = weak.lock()) self->keepPlayingWanted.emit({});
  });
}

void Play::freeSpinLock() {
  // This only switches controls off; turning them on again is left to `setControlEnabled`. The
  // spin button isn't in the list, since free spins are still started with it.
  if (!services_.model.betLocked()) return;
  for (const auto& control : {linesCtrl.less, linesCtrl.more, betCtrl.less, betCtrl.more, maxLinesButton})
    if (control) slots::applyEnabled(*control, false);
}

bool Play::scriptNextSpin(const rules::Grid& grid) {
  // Also refuses while tiles of an earlier grid are still pending, so two scripted grids can't
  // pile up: a second call before the first grid is used returns false.
  if (!script_ || !slotM || slotM->isSpinning || script_->pending() > 0) return false;
  slots::scriptNextSpin(*slotM, *script_, grid, random_);
  return true;
}

bool Play::overlayShown() const { return overlay_ && overlay_->shown(); }

// A control that doesn't exist counts as disabled, while one without the flag counts as enabled.
bool Play::enabled(const eng::ObjRef& control) { return control && control->flag("enabled", true); }

void Play::playPress() { services_.sound.playEffect(kPress); }

// --- the reel set's side -----------------------------------------------------

void Play::addWinnings(int64_t coins, int64_t freeSpins) {
  // Adds instead of assigning, so several calls within one spin build up: 50 and then 30 coins
  // give 80.
  values.winnings += coins;
  values.freespins += freeSpins;
}

void Play::setControlEnabled(slots::Control control, bool on) {
  eng::ObjRef target;
  switch (control) {
    case slots::Control::spinButton: target = spinButton.group; break;
    case slots::Control::menuBtn: target = menuBtn; break;
    case slots::Control::maxLinesButton: target = maxLinesButton; break;
    case slots::Control::payTableButton: target = payTableButton; break;
    case slots::Control::linesLess: target = linesCtrl.less; break;
    case slots::Control::linesMore: target = linesCtrl.more; break;
    case slots::Control::betLess: target = betCtrl.less; break;
    case slots::Control::betMore: target = betCtrl.more; break;
  }
  // A control that doesn't exist is skipped. During autoplay only the spin button's alpha is put
  // back; its enabled state stays as requested, and the stopping tap still works because
  // `spinPressed` calls `spinTapTaken` first.
  if (target) slots::applyEnabled(*target, on);
  // While autoplay runs the button stays lit: a tap on it stops the run.
  if (target && control == slots::Control::spinButton && autoplay && autoplay->running()) target->alpha = 1;
}

void Play::freeSpinsShown(int64_t remaining) {
  if (spinButton.freeTextNum) spinButton.freeTextNum->setText(std::to_string(remaining));
}

int64_t Play::level() const { return services_.gameSave.level; }

void Play::designEvent(const std::string& id, double value) { services_.analytics.designEvent(id, value); }

}  // namespace plumora
