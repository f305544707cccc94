// The small dialog that asks before a machine is left by Escape: "Stay" closes it (Escape
// again does too), "Leave" does what the home button does.
#pragma once

namespace plumora {

struct DialogServices;
class DialogQueue;

struct LeaveMachineLayout {
  static constexpr double kWidth = 620, kHeight = 300, kRadius = 24, kStroke = 4;
  static constexpr double kTitleY = -70, kTitleSize = 44;
  static constexpr double kNoteY = -10, kNoteSize = 26;
  static constexpr double kButtonY = 80, kButtonDx = 140, kButtonW = 220, kButtonH = 76, kButtonSize = 34;
};

/// Installs the template of DialogType::leaveMachine in the queue.
void installLeaveMachine(const DialogServices& services, DialogQueue& queue);

}  // namespace plumora
