/*
 * Draws modal alerts as ordinary display objects and keeps the open ones in a list, oldest first.
 * A tap on a button, a press by label and a cancel all end in close(), which takes the alert off
 * the list and the screen before it reports the answer. Button taps and cancelAlert find their
 * alert by id, while the other calls act on the last in the list.
 */
#include "engine/alert.h"

#include <algorithm>

#include "engine/display.h"
#include "engine/key_focus.h"

namespace eng {

struct Alerts::Open {
  uint64_t id = 0;
  std::string title, message;
  std::vector<std::string> buttons;
  std::function<void(const AlertEvent&)> callback;
  GroupRef group;
};

// Alerts still open are taken off the screen without an answer; their callbacks do not run.
Alerts::~Alerts() {
  for (auto& o : open_)
    if (o->group) o->group->removeSelf();
}

AlertHandle Alerts::showAlert(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons,
                              std::function<void(const AlertEvent&)> callback) {
  auto o = std::make_shared<Open>();
  o->id = nextId_++;
  o->title = title;
  o->message = message;
  // An alert without buttons could not be answered by a tap, so it gets one.
  o->buttons = buttons.empty() ? std::vector<std::string>{"OK"} : buttons;
  o->callback = std::move(callback);

  Display& d = display_;
  const double cw = d.contentWidth(), ch = d.contentHeight();
  o->group = d.newGroup(d.systemLayer());
  o->group->name = "alert";
  o->group->x = cw / 2;
  o->group->y = ch / 2;

  // Dims and swallows everything below, as a native alert does.
  auto shade = d.newRect(o->group, 0, 0, cw * 3, ch * 3);
  shade->setFillColor(0, 0, 0, 0.4f);
  shade->addTouchListener([](TouchEvent&) { return true; });
  shade->addTapListener([](TapEvent&) { return true; });

  // On content 320 wide the panel is 280; from 600 upwards it stays at 560, which leaves 512 for
  // the texts.
  const double panelW = std::min(560.0, cw - 40), pad = 24, gap = 12, buttonH = 52;
  TextDef td;
  td.text = title;
  td.fontSize = 26;
  td.color = {0.08f, 0.08f, 0.1f, 1};
  td.align = TextAlign::center;
  td.width = panelW - 2 * pad;
  auto titleText = d.newText(o->group, td);
  td.text = message;
  td.fontSize = 19;
  td.color = {0.2f, 0.2f, 0.24f, 1};
  auto messageText = d.newText(o->group, td);
  const size_t n = o->buttons.size();
  const bool row = n <= 2;
  // Up to two buttons share a row 52 high. Three are stacked and need 3 * 52 + 2 * 12 = 180.
  const double buttonsH = row ? buttonH : n * buttonH + (n - 1) * gap;
  // An empty title or message takes no height, and the gap between them is added only when both
  // are there.
  const double th = title.empty() ? 0 : titleText->height(), mh = message.empty() ? 0 : messageText->height();
  const double panelH = pad + th + (th > 0 && mh > 0 ? gap : 0) + mh + pad + buttonsH + pad;

  auto panel = d.newRoundedRect(o->group, 0, 0, panelW, panelH, 18);
  panel->setFillColor(0.97f, 0.97f, 0.98f, 1);
  // The panel's height depends on the texts, so it is created after them and has to be moved
  // behind them. The shade goes to the back last, to end up beneath the panel.
  panel->toBack();
  shade->toBack();
  panel->name = "alert:panel";
  double y = -panelH / 2 + pad;
  titleText->anchorY = 0;
  titleText->y = y;
  y += th + (th > 0 && mh > 0 ? gap : 0);
  messageText->anchorY = 0;
  messageText->y = y;
  y = panelH / 2 - pad - buttonsH;
  // Two buttons in a 560 wide panel are (512 - 12) / 2 = 250 wide, with their centres at -131 and
  // 131.
  const double bw = row ? (panelW - 2 * pad - (n - 1) * gap) / n : panelW - 2 * pad;
  const uint64_t id = o->id;
  for (size_t i = 0; i < n; ++i) {
    const double bx = row ? -panelW / 2 + pad + bw / 2 + i * (bw + gap) : 0;
    const double by = row ? y + buttonH / 2 : y + buttonH / 2 + i * (buttonH + gap);
    auto b = d.newRoundedRect(o->group, bx, by, bw, buttonH, 12);
    b->name = "alert:" + o->buttons[i];
    b->setFillColor(0.88f, 0.91f, 0.96f, 1);
    TextDef bt;
    bt.text = o->buttons[i];
    bt.fontSize = 21;
    bt.color = {0.05f, 0.4f, 0.85f, 1};
    bt.x = bx;
    bt.y = by;
    d.newText(o->group, bt);
    const int index = int(i) + 1;
    const std::string label = o->buttons[i];
    // Searches by id, because an alert's place in the list shifts when an older one closes.
    b->addTapListener([this, id, index, label](TapEvent&) {
      for (size_t k = 0; k < open_.size(); ++k)
        if (open_[k]->id == id) {
          close(k, AlertEvent{index, label, false});
          break;
        }
      return true;
    });
    b->addTouchListener([](TouchEvent&) { return true; });
    if (keys_) keys_->add(b);
  }
  open_.push_back(o);
  return {o->id};
}

void Alerts::close(size_t index, const AlertEvent& ev) {
  // This copy keeps the alert and its callback alive after the erase, until the callback has
  // returned.
  std::shared_ptr<Open> o = open_[index];
  open_.erase(open_.begin() + long(index));
  if (o->group) o->group->removeSelf();
  // After the alert is gone, so that the callback may open the next one.
  if (o->callback) o->callback(ev);
}

// Looks at the top alert only. When two buttons share a label, the first one's index is reported.
bool Alerts::pressAlertButton(const std::string& label) {
  if (open_.empty()) return false;
  const auto& b = open_.back()->buttons;
  auto it = std::find(b.begin(), b.end(), label);
  if (it == b.end()) return false;
  close(open_.size() - 1, AlertEvent{int(it - b.begin()) + 1, label, false});
  return true;
}

// A handle whose alert has already closed matches nothing and is ignored.
void Alerts::cancelAlert(AlertHandle h) {
  for (size_t k = 0; k < open_.size(); ++k)
    if (open_[k]->id == h.id) {
      close(k, AlertEvent{0, "", true});
      return;
    }
}

void Alerts::cancelTop() {
  if (!open_.empty()) close(open_.size() - 1, AlertEvent{0, "", true});
}

Alerts::Info Alerts::activeAlert() const {
  if (open_.empty()) return {};
  const auto& o = *open_.back();
  return {o.title, o.message, o.buttons};
}

}  // namespace eng
