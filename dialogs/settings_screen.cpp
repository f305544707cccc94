/*
 * Builds a dialog with two pages, one of setting controls and one of scrolling help text, inside a
 * panel that stays put while the pages swap. install() registers the template, the queue then runs
 * fill(), and turnTo() builds a page and hands over the current settings. Controls never repaint
 * themselves on a tap: they edit the settings model, its change signal reaches show(), and show()
 * runs the redraw functions that the rows left in views_. Those functions and panel_ and page_
 * hold weak pointers, because the display objects belong to the open dialog and can go while this
 * object lives on.
 */
#include "dialogs/settings_screen.h"

#include <algorithm>
#include <cmath>

#include "app/button_feedback.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/scroll_box.h"
#include "app/sound.h"
#include "app/theme.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "engine/input.h"
#include "model/player_settings.h"
#include "scenes/play_keys.h"

namespace plumora {
namespace {

// Root of the theme keys of this screen; sizes, positions and text styles are looked up under it,
// so a renamed theme group must be renamed here too.
constexpr const char* kKeys = "ui.dialogs.settings";
constexpr eng::Color kPanel{0.22f, 0.09f, 0.38f, 1};
constexpr eng::Color kEdge{0.95f, 0.74f, 0.25f, 1};
constexpr eng::Color kRowBand{1, 1, 1, 0.06f};
constexpr eng::Color kOn{0.45f, 0.78f, 0.17f, 1};
constexpr eng::Color kOff{0.42f, 0.36f, 0.5f, 1};
constexpr eng::Color kKnob{1, 1, 1, 1};
constexpr eng::Color kButton{0.15f, 0.55f, 0.85f, 1};
// The knob's radius of 17 is 4 less than half the switch's height (21), which leaves an even rim
// around it at either end.
constexpr double kToggleW = 96, kToggleH = 42, kKnobR = 17;
constexpr double kTrackH = 12, kStepR = 22;
constexpr double kRowBandH = 48, kRowBandW = 940;
constexpr double kChoiceW = 170;
constexpr double kButtonH = 58;
constexpr double kSectionGap = 18, kHeadingGap = 6, kPagePad = 20, kRailW = 8;

// Rounds to the nearest multiple of `grain`, then limits the result to 0..1. With a grain of 0.05,
// 0.685 is 13.7 grains, rounds to 14 and gives 0.70; 1.085 ends at 1. `grain` must not be zero.
double snap(double v, double grain) { return std::clamp(std::round(v / grain) * grain, 0.0, 1.0); }

}  // namespace

// The text states rules in plain words, such as three bonus symbols or 10 to 100 spins. Nothing
// here derives them from the game's code, so a change to those rules needs an edit here as well.
// The keyboard section takes its body from kKeyboardHelp.
std::vector<SettingsScreen::Section> SettingsScreen::howToPlay() {
  return {
      {"LINES",
       "Every spin plays the lines you choose, up to all the lines of the machine; pick them with the arrows "
       "beside LINES, or MAX LINES for all. A line pays when the same symbol runs along it from the leftmost reel, "
       "and the longer the run, the more it pays. The pay table (the i button) shows what each symbol pays, as a "
       "multiple of your bet per line."},
      {"BETS",
       "Your total bet is the lines played times the bet per line, and it is taken from your coins when you spin. "
       "Higher levels open higher bets. Part of what you bet goes into your piggy bank."},
      {"WILDS", "The wild stands in for the other symbols on a line, so it can complete or lengthen a run."},
      {"SCATTERS AND FREE SPINS",
       "A run of scatters on a line you play wins free spins instead of coins. Free spins cost nothing and are "
       "played at the lines and bet they were won at; what they win is paid as usual."},
      {"THE BONUS GAME",
       "Three or more bonus symbols anywhere on the reels open the pick game. Uncover hidden items one at a time: "
       "coin prizes add up, an \"all\" gives every prize still hidden, and an \"ends\" closes the game. What you "
       "collected is paid, based on your bet per line."},
      {"LEVELS",
       "Every spin, paid or free, adds its total bet to your level bar. Each new level pays a coin reward that grows "
       "from level "
       "to level, and some levels open new machines in the lobby."},
      {"AUTOPLAY AND QUICK STOP",
       "Tap AUTO on the spin button, or hold the button, to play 10 to 100 spins by themselves; they can stop on a "
       "bonus game, on free spins, on a big win or when your coins fall below a limit, and a tap on the spin button "
       "stops them. A tap on the spinning reels shows the result at once: it was decided when you spun."},
      {"KEYS", kKeyboardHelp},
  };
}

void openSettings(DialogQueue& queue, SettingsPage page) {
  // The entry goes in first, so that it is already waiting when the queue is told to process.
  queue.insertAt(1, {SettingsDialog{page}});
  queue.processDialogs();
}

SettingsScreen::SettingsScreen(DialogServices services, DialogQueue& queue)
    : services_(std::move(services)), queue_(queue) {
  // The callback keeps `this`; copying is deleted, which also rules out moving, so the pointer
  // stays right for the object's life. changed_ is the last member and so is destroyed first,
  // before views_ and panel_, which the callback reads.
  changed_ = services_.playerSettings.changed.subscribe([this](const SettingsChanged& e) { show(e.now); });
}

void SettingsScreen::install() {
  // The template also keeps `this`, so the screen has to live as long as the queue may open a
  // settings dialog.
  queue_.install(DialogType::settings, [this](const HostRef& host, const DialogEntry& entry) {
    fill(host, entry.as<SettingsDialog>().page);
  });
}

// Builds the lasting part of the dialog: panel, backdrop and close button. A host without a group
// gets nothing, and panel_ then keeps its former value.
void SettingsScreen::fill(const HostRef& host, SettingsPage page) {
  auto g = host->group();
  if (!g) return;
  const DialogServices& s = services_;
  const Theme& theme = s.theme;
  const std::string t = kKeys;
  auto& display = s.engine.display();

  auto panel = display.newGroup(g);
  panel->name = "settings";
  // The panel takes the taps that miss its controls.
  auto bg = display.newRoundedRect(panel, 0, 0, theme.number(t + ".width"), theme.number(t + ".height"),
                                   theme.number(t + ".radius"));
  bg->name = "settings.bg";
  bg->setFillColor(kPanel);
  bg->setStrokeColor(kEdge);
  bg->strokeWidth = theme.number(t + ".edge");
  bg->addTapListener([](eng::TapEvent&) { return true; });
  bg->addTouchListener([](eng::TouchEvent&) { return true; });
  // Has to be set before the turnTo() below, which finds its parent through panel_.
  panel_ = panel;

  auto close = dialogParts::picture(s, panel, t + ".close");
  close->name = "settings.close";
  // Gives the close button the cancel key role, so the keyboard can leave the dialog too.
  s.engine.input().keys().add(close, eng::KeyRole::cancel);
  std::weak_ptr<DialogHost> weak = host;
  // The button holds the host weakly and so does not prolong its life. A second tap while the
  // dialog is closing does nothing, and fromQueue() tells closeDialog() whether the queue had
  // opened it.
  dialogParts::button(s, close, [weak] {
    if (auto h = weak.lock(); h && !h->closing()) h->closeDialog(h->fromQueue());
  });
  turnTo(page);
}

// Swaps the page under the same panel. The old page's views are dropped along with it, or they
// would pile up with each swap. It does nothing once the panel is gone, so a late call is
// harmless.
void SettingsScreen::turnTo(SettingsPage which) {
  auto panel = panel_.lock();
  if (!panel || panel->isRemoved()) return;
  if (auto old = page_.lock()) old->removeSelf();
  views_.clear();
  auto page = services_.engine.display().newGroup(panel);
  page_ = page;
  if (which == SettingsPage::settings)
    showSettings(page);
  else
    showHowToPlay(page);
  // New controls have no state yet: the switches lack a track colour and the state texts are empty
  // until this call fills them in. The help page registers no views, so there it changes nothing.
  show(services_.playerSettings.get());
}

void SettingsScreen::showSettings(const eng::GroupRef& page) {
  const Theme& theme = services_.theme;
  const std::string t = kKeys;
  page->name = "settings.page";
  auto title = dialogParts::text(services_, page, t + ".title", "SETTINGS");
  title->name = "settings.title";

  const double y0 = theme.number(t + ".rows.y"), step = theme.number(t + ".rows.step");
  // Pointers to members let one loop serve all the switches. `volume` is null for a row without a
  // slider.
  struct Row {
    const char* key;
    const char* label;
    bool PlayerSettings::*field;
    double PlayerSettings::*volume;
  };
  const Row rows[] = {
      {"effects", "Sound effects", &PlayerSettings::soundEffects, &PlayerSettings::effectsVolume},
      {"music", "Music", &PlayerSettings::music, &PlayerSettings::musicVolume},
      {"turbo", "Turbo spins", &PlayerSettings::turboSpins, nullptr},
      {"reducedMotion", "Reduced motion", &PlayerSettings::reducedMotion, nullptr},
      {"leftHanded", "Left-handed layout", &PlayerSettings::leftHanded, nullptr},
      {"notifications", "Notifications", &PlayerSettings::notifications, nullptr},
      {"lineNumbers", "Numbered paylines", &PlayerSettings::colourFreeMarks, nullptr},
  };
  // y runs down the page by one step per row: seven switches, then two choice rows at y0 + 7 and
  // y0 + 8 steps, then the button at y0 + 9.25 steps. A new row therefore pushes down what follows
  // it.
  double y = y0;
  for (const Row& r : rows) {
    toggleRow(page, r.key, r.label, y, r.field, r.volume);
    y += step;
  }
  std::vector<int> reminders(std::begin(PlayerSettings::kReminderChoices), std::end(PlayerSettings::kReminderChoices));
  choiceRow(page, "reminder", "Play-time reminder", y, &PlayerSettings::reminderMinutes, reminders, "OFF");
  y += step;
  // Taps go from 0 to 10, 30, 60 and back to 0, which reads ANY TIME.
  choiceRow(page, "offerSpacing", "Coin offers at most every", y, &PlayerSettings::offerSpacingMinutes, {0, 10, 30, 60},
            "ANY TIME");
  y += step;
  textButton(page, "settings.howToPlay", "HOW TO PLAY", 0, y + step / 4, 360,
             [this] { turnTo(SettingsPage::howToPlay); });
}

// The row's name, "settings." plus the key, is the stem from which its controls build their own
// names, so changing a key renames them all.
eng::GroupRef SettingsScreen::labelledRow(const eng::GroupRef& page, const std::string& key, const std::string& label,
                                          double y) {
  auto& display = services_.engine.display();
  const Theme& theme = services_.theme;
  const std::string t = kKeys;
  auto row = display.newGroup(page);
  row->name = "settings." + key;
  row->y = y;
  auto band = display.newRoundedRect(row, 0, 0, kRowBandW, kRowBandH, kRowBandH / 2);
  band->setFillColor(kRowBand);
  auto text = display.newText(row, theme.text(t + ".label").textDef(eng::TextAlign::left));
  text->name = row->name + ".label";
  text->setText(label);
  // Anchored at its left edge, so labels of different lengths start in one column.
  text->anchorX = 0;
  text->x = theme.number(t + ".rows.labelX");
  return row;
}

// Shared by the switches, the pills and the slider's step buttons. It leaves the control's look
// alone; that follows when the model reports the change.
void SettingsScreen::pressChanges(const eng::GroupRef& control, std::function<void(PlayerSettings&)> edit) {
  services_.buttonFeedback.attach(control);
  PlayerSettingsModel& model = services_.playerSettings;
  Sound& sound = services_.sound;
  // Captures the model and the sound by reference instead of `this`. Both belong to the game and
  // outlive the dialog, as DialogServices requires.
  control->addTapListener([&model, &sound, edit = std::move(edit)](eng::TapEvent&) {
    sound.playEffect("sfx/slot-press");
    model.change(edit);
    return true;
  });
}

// Builds the switch, its redraw function and, if the row has a volume, the slider. The switch and
// the volume are separate fields, so turning a sound off leaves its volume as it was.
void SettingsScreen::toggleRow(const eng::GroupRef& page, const std::string& key, const std::string& label, double y,
                               bool PlayerSettings::*field, double PlayerSettings::*volume) {
  auto& display = services_.engine.display();
  const Theme& theme = services_.theme;
  const std::string t = kKeys;
  auto row = labelledRow(page, key, label, y);

  // The switch: a track that turns green with its knob on the right when on.
  auto toggle = display.newGroup(row);
  toggle->name = row->name + ".toggle";
  toggle->x = theme.number(t + ".rows.toggleX");
  auto track = display.newRoundedRect(toggle, 0, 0, kToggleW, kToggleH, kToggleH / 2);
  track->name = toggle->name + ".track";
  auto knob = display.newCircle(toggle, 0, 0, kKnobR);
  knob->name = toggle->name + ".knob";
  knob->setFillColor(kKnob);
  auto state = display.newText(toggle, theme.text(t + ".label").textDef());
  state->name = toggle->name + ".state";
  state->x = kToggleW / 2 + 34;
  // Flips the value the model holds at the moment of the tap, not one remembered when the row was
  // built.
  pressChanges(toggle, [field](PlayerSettings& s) { s.*field = !(s.*field); });
  std::weak_ptr<eng::RoundedRect> weakTrack = track;
  std::weak_ptr<eng::Circle> weakKnob = knob;
  std::weak_ptr<eng::Text> weakState = state;
  // Closing the dialog does not empty views_, so each part is locked before use. The knob moves to
  // 27 or -27, that is 96 / 2 - 42 / 2, the centre of the track's rounded end.
  views_.push_back([weakTrack, weakKnob, weakState, field](const PlayerSettings& s) {
    const bool on = s.*field;
    if (auto tr = weakTrack.lock()) tr->setFillColor(on ? kOn : kOff);
    if (auto k = weakKnob.lock()) k->x = (on ? 1 : -1) * (kToggleW / 2 - kToggleH / 2);
    if (auto st = weakState.lock()) st->setText(on ? "ON" : "OFF");
  });
  if (volume) slider(row, row->name, theme.number(t + ".rows.sliderX"), volume);
}

// Works like toggleRow() for a whole number of minutes. `choices` must not be empty, since the tap
// handler falls back on its first element.
void SettingsScreen::choiceRow(const eng::GroupRef& page, const std::string& key, const std::string& label, double y,
                               int PlayerSettings::*field, std::vector<int> choices, const std::string& zero) {
  auto& display = services_.engine.display();
  const Theme& theme = services_.theme;
  const std::string t = kKeys;
  auto row = labelledRow(page, key, label, y);

  // A pill that shows the choice and, tapped, moves on to the next one.
  auto pill = display.newGroup(row);
  pill->name = row->name + ".choice";
  // The pill is wider than a switch and both are placed by their centres. Moving it right by half
  // the difference, (170 - 96) / 2 = 37, lines up their left edges.
  pill->x = theme.number(t + ".rows.toggleX") + (kChoiceW - kToggleW) / 2;
  auto bg = display.newRoundedRect(pill, 0, 0, kChoiceW, kToggleH, kToggleH / 2);
  bg->name = pill->name + ".bg";
  auto value = display.newText(pill, theme.text(t + ".label").textDef());
  value->name = pill->name + ".value";
  // Keeps its own copy of `choices`, as the parameter is gone by the time of a tap. The last
  // choice wraps to the first, and a stored value that is not in the list, say 45 among 0, 10, 30
  // and 60, also goes to the first.
  pressChanges(pill, [field, choices](PlayerSettings& s) {
    const auto at = std::find(choices.begin(), choices.end(), s.*field);
    s.*field = at == choices.end() || at + 1 == choices.end() ? choices.front() : *(at + 1);
  });
  std::weak_ptr<eng::RoundedRect> weakBg = bg;
  std::weak_ptr<eng::Text> weakValue = value;
  views_.push_back([weakBg, weakValue, field, zero](const PlayerSettings& s) {
    const int v = s.*field;
    if (auto b = weakBg.lock()) b->setFillColor(v ? kOn : kOff);
    if (auto txt = weakValue.lock()) txt->setText(v ? std::to_string(v) + " MIN" : zero);
  });
}

// A volume can be set here by dragging or with the two step buttons. Both write a snapped value to
// the model, and the single view at the end moves the fill and the knob.
void SettingsScreen::slider(const eng::GroupRef& row, const std::string& key, double x,
                            double PlayerSettings::*volume) {
  auto& display = services_.engine.display();
  PlayerSettingsModel& model = services_.playerSettings;
  auto group = display.newGroup(row);
  group->name = key + ".volume";
  group->x = x;

  // The track is wider to the touch than it looks.
  auto hit = display.newRect(group, 0, 0, kTrackWidth + 2 * kKnobR, kToggleH);
  hit->name = group->name + ".track";
  // Unseen but still touchable: the hit flag below has to be set explicitly for the hidden
  // rectangle to get touches.
  hit->isVisible = false;
  hit->isHitTestable = true;
  auto track = display.newRoundedRect(group, 0, 0, kTrackWidth, kTrackH, kTrackH / 2);
  track->setFillColor(kOff);
  auto fill = display.newRoundedRect(group, -kTrackWidth / 2, 0, kTrackWidth, kTrackH, kTrackH / 2);
  // Anchored at the left end of the track, so a change of width grows or shrinks the fill on its
  // right side.
  fill->anchorX = 0;
  fill->setFillColor(kOn);
  auto knob = display.newCircle(group, 0, 0, kKnobR * 0.8);
  knob->name = group->name + ".knob";
  knob->setFillColor(kKnob);

  eng::WeakObj weakHit = hit;
  eng::Input& input = services_.engine.input();
  hit->addTouchListener([&model, &input, weakHit, volume](eng::TouchEvent& e) {
    auto h = weakHit.lock();
    if (!h) return true;
    // Taking the focus for this touch id keeps the drag coming here when the finger slides off the
    // track. It is given back on a normal end and on a cancelled touch alike; otherwise the slider
    // would hold on to that touch.
    if (e.phase == eng::TouchPhase::began) input.setFocus(h, e.id);
    if (e.phase == eng::TouchPhase::ended || e.phase == eng::TouchPhase::cancelled) input.setFocus(nullptr, e.id);
    // The rectangle's origin is its centre, so the track runs from -100 to 100 and adding 0.5 maps
    // that to 0..1. At local x 37 the value is 0.685, which snaps to 0.70. The extra width at the
    // ends gives values outside the range, and snap() limits them.
    const double local = h->contentToLocal(e.x, e.y).x;
    const double v = snap(local / kTrackWidth + 0.5, kVolumeGrain);
    model.change([volume, v](PlayerSettings& s) { s.*volume = v; });
    return true;
  });

  // Captures by reference because it is used only while slider() runs. What must last until a tap,
  // `volume` and `by`, is copied into the edit below.
  auto stepButton = [&](const char* name, const char* sign, double at, double by) {
    auto b = display.newGroup(group);
    b->name = group->name + "." + name;
    b->x = at;
    auto disc = display.newCircle(b, 0, 0, kStepR);
    disc->setFillColor(kButton);
    auto label = display.newText(b, services_.theme.text(std::string(kKeys) + ".button").textDef());
    label->setText(sign);
    // Snapping again keeps repeated steps from drifting off the grain and stops them at the ends:
    // 0.95 plus 0.1 gives 1.
    pressChanges(b, [volume, by](PlayerSettings& s) { s.*volume = snap(s.*volume + by, kVolumeGrain); });
  };
  stepButton("less", "-", -kTrackWidth / 2 - kStepR - 14, -kVolumeStep);
  stepButton("more", "+", kTrackWidth / 2 + kStepR + 14, kVolumeStep);

  std::weak_ptr<eng::RoundedRect> weakFill = fill;
  std::weak_ptr<eng::Circle> weakKnob = knob;
  views_.push_back([weakFill, weakKnob, volume](const PlayerSettings& s) {
    const double v = s.*volume;
    if (auto f = weakFill.lock()) {
      // Never narrower than the track is high, so the rounded ends keep their shape: 0.05 would be
      // 10 wide and is drawn 12 wide. At zero the fill is hidden instead.
      f->setWidth(std::max(kTrackWidth * v, kTrackH));
      f->isVisible = v > 0;
    }
    if (auto k = weakKnob.lock()) k->x = (v - 0.5) * kTrackWidth;
  });
}

void SettingsScreen::textButton(const eng::GroupRef& parent, const std::string& name, const std::string& label,
                                double x, double y, double width, std::function<void()> onTap) {
  auto& display = services_.engine.display();
  auto b = display.newGroup(parent);
  b->name = name;
  b->x = x;
  b->y = y;
  auto bg = display.newRoundedRect(b, 0, 0, width, kButtonH, kButtonH / 2);
  bg->setFillColor(kButton);
  bg->setStrokeColor(kKnob);
  bg->strokeWidth = 3;
  auto text = display.newText(b, services_.theme.text(std::string(kKeys) + ".button").textDef());
  text->setText(label);
  // Goes through the same helper as the close button rather than pressChanges(), since these
  // buttons turn pages and edit no setting.
  dialogParts::button(services_, b, std::move(onTap));
}

void SettingsScreen::showHowToPlay(const eng::GroupRef& page) {
  auto& display = services_.engine.display();
  const Theme& theme = services_.theme;
  const std::string t = std::string(kKeys) + ".howToPlay";
  page->name = "howToPlay";
  auto title = dialogParts::text(services_, page, std::string(kKeys) + ".title", "HOW TO PLAY");
  title->name = "howToPlay.title";

  const double w = theme.number(t + ".width"), h = theme.number(t + ".height");
  auto box = display.newContainer(page, w, h);
  box->name = "howToPlay.box";
  box->y = theme.number(t + ".y");
  // The content's origin is its top-left corner; it starts with its top at the box's.
  auto content = display.newGroup(box);
  content->name = "howToPlay.content";
  // The box's origin is its centre, so this lifts the content's top to the box's top edge. Only y
  // is shifted; x = 0 stays in the middle, which is why the texts start from -w / 2.
  content->y = -h / 2;
  double y = kPagePad;
  const ThemeText heading = theme.text(t + ".heading"), body = theme.text(t + ".body");
  int sections = 0;
  // The loop keeps the returned vector alive until it ends, so the reference to each section stays
  // valid.
  for (const Section& section : howToPlay()) {
    auto head = display.newText(content, heading.textDef(eng::TextAlign::left));
    head->setText(section.heading);
    head->anchorX = head->anchorY = 0;
    head->x = -w / 2 + kPagePad;
    head->y = y;
    y += head->height() + kHeadingGap;
    eng::TextDef wrapped = body.textDef(eng::TextAlign::left);
    wrapped.width = w - 2 * kPagePad;
    auto text = display.newText(content, wrapped);
    text->name = "howToPlay.body." + std::to_string(sections++);
    text->setText(section.body);
    text->anchorX = text->anchorY = 0;
    text->x = -w / 2 + kPagePad;
    text->y = y;
    // The height is read after setText(), because it depends on how the text wraps at the given
    // width. After the loop y is the full length of the content, with one closing gap.
    y += text->height() + kSectionGap;
  }
  // A backdrop as tall as the text takes the drags between the lines.
  auto drag = display.newRect(content, 0, y / 2, w, y);
  drag->name = "howToPlay.drag";
  drag->isVisible = false;
  drag->isHitTestable = true;
  // Made last, it would lie above the texts; at the back it covers the whole content without being
  // in front of anything.
  drag->toBack();
  scrollBoxV(services_.engine.runtime(), services_.engine.input(), box, content);
  // With y greater than h the scroll length y - h is positive, so the division in `place` is sound
  // and the thumb is shorter than its rail.
  if (y > h) {
    // A thin bar at the right edge shows there is more and where the reader is.
    auto rail = display.newRoundedRect(page, w / 2 - kRailW, box->y, kRailW, h - 2 * kPagePad, kRailW / 2);
    rail->setFillColor(kRowBand);
    // The thumb takes the share of the rail that the box shows of the text. With h = 400 and y =
    // 800 the rail is 360, the thumb 180 and its travel 180.
    const double thumbH = (h - 2 * kPagePad) * h / y;
    auto thumb = display.newRoundedRect(page, w / 2 - kRailW, 0, kRailW, thumbH, kRailW / 2);
    thumb->name = "howToPlay.thumb";
    thumb->setFillColor(kEdge);
    const double top = box->y - h / 2 + kPagePad + thumbH / 2, travel = h - 2 * kPagePad - thumbH;
    const double rest = -h / 2, length = y - h;
    eng::WeakObj weakThumb = thumb, weakContent = content;
    auto place = [weakThumb, weakContent, top, travel, rest, length] {
      auto t = weakThumb.lock();
      auto c = weakContent.lock();
      if (!t || !c) return;
      // Content at rest (-h / 2) gives 0 and content scrolled up by y - h gives 1. In the example
      // above, -200 puts the thumb at its top and -600 puts it 180 lower. The clamp keeps it on
      // the rail if the content goes past either end.
      t->y = top + travel * std::clamp((rest - c->y) / length, 0.0, 1.0);
    };
    place();
    // Reads the content's position every frame, so the thumb follows whatever moves it. The call
    // before this one places it without waiting for a frame.
    services_.engine.runtime().addEnterFrame(place, thumb);
  }

  // Adding half the button's height and 12 puts its top edge 12 below the box.
  textButton(page, "howToPlay.back", "BACK", 0, box->y + h / 2 + kButtonH / 2 + 12, 240,
             [this] { turnTo(SettingsPage::settings); });
}

// Reached from the model's signal at any time, also when no dialog is open. views_ may then still
// hold functions of a closed page, so the panel is checked first.
void SettingsScreen::show(const PlayerSettings& now) {
  if (auto panel = panel_.lock(); !panel || panel->isRemoved()) return;
  for (const auto& view : views_) view(now);
}

}  // namespace plumora
