// The play scene's keys: each presses the control its tap would reach, and Escape asks
// before leaving the machine.
#include "scenes/play_keys.h"

#include "dialogs/dialog_queue.h"
#include "engine/engine.h"
#include "scenes/play.h"

namespace plumora {

void Play::bindKeys() {
  eng::KeyFocus& keys = services_.engine.input().keys();
  const eng::ObjRef controls[] = {spinButton.group, linesCtrl.less, linesCtrl.more, betCtrl.less, betCtrl.more};
  for (const PlayKey& k : kPlayKeys)
    for (const eng::ObjRef& c : controls)
      if (c && c->name == k.control) keys.bind(k.key, c);
  // Escape while nothing covers the home button: the confirm dialog, whose "Leave" is a tap on it.
  std::weak_ptr<Play> weak = weak_from_this();
  keys.bind("back", menuBtn, [weak] {
    auto self = weak.lock();
    if (!self || !enabled(self->menuBtn)) return;
    DialogQueue& dialogs = self->services_.dialogs;
    dialogs.insertAt(1, {LeaveMachineDialog{[weak] {
                       if (auto p = weak.lock()) p->homePressed();
                     }}});
    dialogs.processDialogs();
  });
}

}  // namespace plumora
