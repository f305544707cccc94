/*
 * Builds a small drop-down menu of tappable rows and takes it down again. The group owns the menu
 * object through a field, while the menu points back weakly, so neither keeps the other alive in a
 * circle. A tap on a row or on the optional blocker leads to `closePopupMenu`, which marks the
 * menu as closing, fades it and removes the group at the end. The blocker lives in the parent
 * rather than in the group, so it is removed separately.
 */
#include "dialogs/popup_menu.h"

#include "app/button_feedback.h"
#include "app/colors.h"
#include "app/display_config.h"
#include "app/fonts.h"
#include "app/registries.h"
#include "engine/display.h"
#include "engine/engine.h"

namespace plumora {
namespace {

constexpr float kRowAlpha = 0.05f;
constexpr float kSeparatorAlpha = 0.05f;
constexpr double kSeparatorHeight = 2;
constexpr double kBlockerAlpha = 0.01;
constexpr double kIconX = 30;
constexpr double kLabelXWithIcon = 60, kLabelX = 20;

eng::Color toColor(Rgb c) { return {c.r, c.g, c.b, 1}; }

}  // namespace

// A group can be removed from the display while something still holds it, so an unexpired pointer
// alone is not enough; both cases yield nullptr.
eng::GroupRef PopupMenu::group() const {
  auto g = group_.lock();
  return g && !g->isRemoved() ? g : nullptr;
}

bool PopupMenu::closePopupMenu() {
  if (auto parent = parent_.lock()) {
    if (parent->hasField("blocker")) {
      // The pointer form of any_cast gives null when the field holds another type, where the
      // reference form would throw.
      if (auto blocker = std::any_cast<eng::ObjRef>(&parent->field("blocker")); blocker && *blocker) {
        (*blocker)->removeSelf();
      }
      parent->clearField("blocker");
    }
  }
  auto g = group();
  if (!g || closing_) return true;
  // Set before the fade begins, so a repeated call can't start a second tween and row taps are
  // ignored during the 200 ms.
  closing_ = true;
  eng::TweenDef out;
  out.time = kCloseMs;
  out.alpha = 0;
  out.y = g->y + kCloseDrop;
  out.ease = eng::easing::inOutExpo;
  // The tween holds the group weakly, so it can be destroyed early, for instance with its parent,
  // and the completion then does nothing.
  eng::WeakObj weak = g;
  out.onComplete = [weak] {
    if (auto obj = weak.lock()) obj->removeSelf();
  };
  registries_->transition(g, std::move(out));
  return true;
}

DialogWidgets::DialogWidgets(eng::Engine& engine, Registries& registries, ButtonFeedback& feedback,
                             const ScreenMetrics& screen, const Fonts& fonts, const Colors& colors)
    : engine_(engine), registries_(registries), feedback_(feedback), screen_(screen), fonts_(fonts), colors_(colors) {}

std::shared_ptr<PopupMenu> DialogWidgets::newPopupMenu(const eng::GroupRef& parent, double width, double height,
                                                       ArrowSide arrow, double arrowOffset, eng::Color color,
                                                       std::vector<PopupMenuEntry> entries, double rowHeight,
                                                       std::optional<double> fontSize, bool blocker) {
  auto& d = engine_.display();
  auto menu = std::make_shared<PopupMenu>();
  menu->engine_ = &engine_;
  menu->registries_ = &registries_;
  menu->parent_ = parent;

  auto group = d.newGroup(nullptr);
  group->name = "popupMenu";
  group->field("popupMenu") = menu;  // the group keeps its menu alive
  menu->group_ = group;

  if (blocker && parent) {
    auto catcher = d.newRect(parent, screen_.centerX, screen_.centerY, screen_.w, screen_.h);
    catcher->name = "popupMenuBlocker";
    catcher->setFillColor(0, 0, 0, 1);
    catcher->alpha = kBlockerAlpha;
    catcher->isHitTestable = true;
    parent->field("blocker") = eng::ObjRef(catcher);
    std::weak_ptr<PopupMenu> weakMenu = menu;
    eng::WeakObj weakCatcher = catcher;
    engine_.input().keys().add(catcher, eng::KeyRole::dismiss);  // Escape closes the menu as a tap beside it
    // Swallows touches as well as taps, so objects under the blocker don't react while the menu is
    // open.
    catcher->addTouchListener([](eng::TouchEvent&) { return true; });
    catcher->addTapListener([weakMenu, weakCatcher](eng::TapEvent&) {
      if (auto m = weakMenu.lock()) m->closePopupMenu();
      // If the menu has already gone, the catcher still removes itself and can't go on covering
      // the screen.
      if (auto c = weakCatcher.lock()) c->removeSelf();
      return true;
    });
  }

  // The group's origin is the panel's left edge on the arrow's side; the panel hangs from it.
  auto panel = d.newGroup(group);
  panel->name = "popupMenuPanel";
  // Children are placed around the panel's centre. A 300 × 200 panel with the arrow on top is
  // centred at (150, 100) and covers y 0 to 200 below the origin; with the arrow at the bottom it
  // covers -200 to 0.
  panel->x = width / 2;
  panel->y = arrow == ArrowSide::top ? height / 2 : -height / 2;

  // A square turned by 45 degrees serves as the arrow. Its half diagonal is about 14 and its
  // centre lies 5 inside the edge, so roughly 9 stick out. It is created before the background,
  // which covers the inner part in the same colour.
  auto pointer = d.newRoundedRect(
      panel, -width / 2 + arrowOffset,
      arrow == ArrowSide::top ? -height / 2 + PopupMenu::kArrowInset : height / 2 - PopupMenu::kArrowInset,
      PopupMenu::kArrowSize, PopupMenu::kArrowSize, PopupMenu::kCornerRadius);
  pointer->name = "popupMenuArrow";
  pointer->rotation = 45;
  pointer->setFillColor(color);

  auto background = d.newRoundedRect(panel, 0, 0, width, height, PopupMenu::kCornerRadius);
  background->name = "popupMenuBg";
  background->setFillColor(color);

  auto content = d.newContainer(panel, width, height);
  content->name = "popupMenuContent";

  const double size = fontSize.value_or(PopupMenu::kDefaultFontSize);
  const int n = static_cast<int>(entries.size());
  // Rows are numbered from 1, which the position and stagger sums in `addRow` expect. The last row
  // is flagged because it gets no separator.
  for (int i = 0; i < n; ++i)
    addRow(menu, content, i + 1, width, height, rowHeight, size, std::move(entries[static_cast<size_t>(i)]),
           i == n - 1);

  group->alpha = 0;
  eng::TweenDef in;
  in.time = PopupMenu::kFadeInMs;
  in.alpha = 1;
  registries_.transition(group, std::move(in));
  return menu;
}

void DialogWidgets::addRow(const std::shared_ptr<PopupMenu>& menu, const eng::GroupRef& content, int index,
                           double width, double height, double rowHeight, double fontSize, PopupMenuEntry entry,
                           bool last) {
  auto& d = engine_.display();
  // A row's origin is its top-left corner.
  auto row = d.newGroup(content);
  row->name = "popupMenu:" + entry.label;
  // With a height of 200 and rows of 50, row 1 starts at -100 and row 3 at 0. Nothing fits the
  // rows to the panel, so the caller must choose matching heights.
  row->y = -height / 2 + (index - 1) * rowHeight;
  // Starts at the content's right edge, a full width away from its resting place at -width / 2,
  // where the slide below takes it.
  row->x = width / 2;

  auto bg = d.newRect(row, width / 2, rowHeight / 2, width, rowHeight);
  bg->setFillColor(1, 1, 1, 1);
  bg->alpha = kRowAlpha;

  if (!last) {
    auto line = d.newRect(row, width / 2, rowHeight - kSeparatorHeight / 2, width, kSeparatorHeight);
    line->name = "popupMenuSeparator";
    line->setFillColor(0, 0, 0, 1);
    line->alpha = kSeparatorAlpha;
  }

  // An absent image and an empty name both count as no icon, and the label then moves left from 60
  // to 20.
  const bool hasIcon = entry.image && !entry.image->empty();
  if (hasIcon) {
    auto icon = d.newImage(row, *entry.image);
    icon->name = "popupMenuIcon";
    icon->x = kIconX;
    icon->y = rowHeight / 2;
  }

  eng::TextDef def;
  def.text = entry.label;
  def.font = fonts_.main.bold;
  def.fontSize = fontSize;
  def.color = toColor(colors_.darkGrey);
  auto label = d.newText(row, def);
  label->name = "popupMenuLabel";
  label->anchorX = 0;
  label->x = hasIcon ? kLabelXWithIcon : kLabelX;
  label->y = rowHeight / 2;

  eng::TweenDef slide;
  slide.time = PopupMenu::kRowSlideMs;
  // Row 1 waits 20 ms and row 3 waits 60 ms, so the rows arrive one after another.
  slide.delay = PopupMenu::kRowStaggerMs * index;
  slide.x = -width / 2;
  slide.ease = eng::easing::outElastic;
  registries_.transition(row, std::move(slide));

  feedback_.attachAlt(row);
  std::weak_ptr<PopupMenu> weakMenu = menu;
  row->addTapListener([weakMenu, listener = std::move(entry.listener)](eng::TapEvent&) {
    auto m = weakMenu.lock();
    // A closing menu answers no further row: only the first tapped row runs.
    if (!m || m->closing()) return true;
    // Closing comes before the listener, so the old blocker is already gone from the parent. A
    // listener that opens another menu there can then store its own blocker without this call
    // removing it.
    m->closePopupMenu();
    if (listener) listener();
    return true;
  });
}

}  // namespace plumora
