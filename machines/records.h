// Setup and theme records of the playable machines, built once and shared.
#pragma once

#include <span>
#include <string_view>

#include "machines/theme.h"
#include "slots/rules/setup.h"

namespace plumora::machines {

/// Names of the fourteen playable machines in catalogue order.
std::span<const std::string_view> playableMachines();

/// True for a machine that has setup and theme records.
bool isPlayable(std::string_view name);

/// The setup record of `name` (`machines.{name}.setup`); throws std::out_of_range when unknown.
const rules::Setup& setupFor(std::string_view name);

/// The theme record of `name` (`machines.{name}.theme`); throws std::out_of_range when unknown.
const MachineTheme& themeFor(std::string_view name);

}  // namespace plumora::machines
