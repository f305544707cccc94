// The playable machines: each folder defines its setup numbers and theme choices.
// The list itself is generated from machines/machines.json.
#pragma once

#include "machines/machine_table.h"
#include "machines/setup_data.h"
#include "machines/theme.h"

namespace plumora::machines {

#define PLUMORA_DECLARE_MACHINE(name, ...) \
  namespace name {                         \
  const SetupData& setup();                \
  ThemeChoice theme();                     \
  }
PLUMORA_PLAYABLE_MACHINES(PLUMORA_DECLARE_MACHINE)
#undef PLUMORA_DECLARE_MACHINE

}  // namespace plumora::machines
