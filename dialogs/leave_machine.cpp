/*
 * Builds the confirmation shown before a machine is left. Installation only registers a template;
 * the panel is created each time the queue runs that template with a host. Staying just closes the
 * host, while leaving closes it and then runs the callback carried by the queue entry. Both
 * handlers reach the host weakly and do nothing once it is gone or closing.
 */
#include "dialogs/leave_machine.h"

#include <memory>
#include <string>

#include "app/theme.h"
#include "dialogs/dialog_queue.h"
#include "dialogs/templates.h"
#include "dialogs/templates_parts.h"
#include "engine/display.h"
#include "engine/engine.h"

namespace plumora {
namespace {

using L = LeaveMachineLayout;

// Only y is set, so the text stays at its parent's horizontal origin. The object is returned so
// that callers can name or recolour it.
std::shared_ptr<eng::Text> label(const DialogServices& services, const eng::GroupRef& parent, const std::string& text,
                                 double y, double size, const std::string& font) {
  eng::TextDef def;
  def.text = text;
  def.font = font;
  def.fontSize = size;
  def.align = eng::TextAlign::center;
  auto t = services.engine.display().newText(parent, def);
  t->y = y;
  return t;
}

eng::GroupRef button(const DialogServices& services, const eng::GroupRef& parent, const std::string& name,
                     const std::string& text, double x, eng::Color fill, const std::string& font) {
  auto& d = services.engine.display();
  auto g = d.newGroup(parent);
  g->name = name;
  g->x = x;
  g->y = L::kButtonY;
  // A corner radius of half the height makes the ends semicircles: 76 high gives 38.
  auto bg = d.newRoundedRect(g, 0, 0, L::kButtonW, L::kButtonH, L::kButtonH / 2);
  bg->name = name + ".bg";
  bg->setFillColor(fill);
  bg->setStrokeColor(1, 1, 1, 0.9f);
  bg->strokeWidth = 3;
  label(services, g, text, 0, L::kButtonSize, font)->name = name + ".label";
  return g;
}

}  // namespace

void installLeaveMachine(const DialogServices& services, DialogQueue& queue) {
  // The template keeps `services` by reference, so that object must outlive every use of the
  // queue's template.
  queue.install(DialogType::leaveMachine, [&services](const HostRef& host, const DialogEntry& entry) {
    auto g = host->group();
    if (!g) return;
    auto& d = services.engine.display();
    std::string font = services.theme.string("mainFont.bold");
    auto panel = d.newGroup(g);
    panel->name = "leaveMachine";
    auto bg = d.newRoundedRect(panel, 0, 0, L::kWidth, L::kHeight, L::kRadius);
    bg->name = "leaveMachine.bg";
    bg->setFillColor(0.16f, 0.07f, 0.26f, 0.96f);
    bg->setStrokeColor(0.98f, 0.78f, 0.25f);
    bg->strokeWidth = L::kStroke;
    bg->isHitTestable = true;
    // Returning true consumes taps on the panel itself, so they don't carry on to whatever lies
    // behind it.
    bg->addTapListener([](eng::TapEvent&) { return true; });
    label(services, panel, "Leave this machine?", L::kTitleY, L::kTitleSize, font)->name = "leaveMachine.title";
    auto note = label(services, panel, "Your coins and level stay as they are.", L::kNoteY, L::kNoteSize,
                      services.theme.string("mainFont.regular"));
    note->name = "leaveMachine.note";
    note->setFillColor(0.9f, 0.86f, 1.0f);

    std::weak_ptr<DialogHost> weak = host;
    // Centres at -140 and 140 with a width of 220 leave a gap of 60 between the two buttons.
    auto stay = button(services, panel, "leaveMachine.stay", "STAY", -L::kButtonDx, {0.16f, 0.62f, 0.3f, 1}, font);
    dialogParts::button(services, stay, [weak] {
      if (auto h = weak.lock(); h && !h->closing()) h->closeDialog(true);
    });
    services.engine.input().keys().add(stay, eng::KeyRole::cancel);
    auto leave = button(services, panel, "leaveMachine.leave", "LEAVE", L::kButtonDx, {0.78f, 0.2f, 0.2f, 1}, font);
    // Copied out of the entry because the tap comes after this template has returned, when the
    // entry reference may no longer be valid.
    const std::function<void()> onLeave = entry.as<LeaveMachineDialog>().leave;
    dialogParts::button(services, leave, [weak, onLeave] {
      auto h = weak.lock();
      // A second tap during the closing phase stops here, so the callback can't run twice.
      if (!h || h->closing()) return;
      h->closeDialog(false);
      if (onLeave) onLeave();
    });
    dialogParts::popIn(services, panel, 0.6, 1, 200, 0, eng::easing::outBack);
  });
}

}  // namespace plumora
