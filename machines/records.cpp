/*
 * Looks up a playable machine's setup and theme by name. The machine list expands into names
 * paired with function pointers, and a machine's position there is its index in the name, theme
 * and setup arrays alike. The first lookup builds the records of all machines together; later ones
 * only search the names.
 */
#include "machines/records.h"

#include <array>
#include <stdexcept>
#include <string>

#include "machines/machine_list.h"

namespace plumora::machines {
namespace {

struct Source {
  std::string_view name;
  const SetupData& (*setup)();
  ThemeChoice (*theme)();
};

#define PLUMORA_MACHINE(n, ...) Source{#n, &n::setup, &n::theme},
constexpr std::array kSources{PLUMORA_PLAYABLE_MACHINES(PLUMORA_MACHINE)};
#undef PLUMORA_MACHINE

constexpr std::size_t kCount = kSources.size();

// Names get an array of their own because a span needs them side by side, without the function
// pointers between.
constexpr std::array<std::string_view, kCount> kNames = [] {
  std::array<std::string_view, kCount> names{};
  for (std::size_t i = 0; i < kCount; ++i) names[i] = kSources[i].name;
  return names;
}();

struct Records {
  std::array<MachineTheme, kCount> themes;
  std::array<rules::Setup, kCount> setups;
  Records() {
    for (std::size_t i = 0; i < kCount; ++i) {
      themes[i] = makeTheme(std::string(kSources[i].name), kSources[i].theme());
      // The theme has to be made first: makeSetup copies its reel and tile amounts.
      setups[i] = makeSetup(kSources[i].setup(), themes[i]);
    }
  }
};

// Constant after construction; built on first use so start-up pays nothing for it.
const Records& records() {
  // Static, so references handed out stay valid until the program exits.
  static const Records built;
  return built;
}

std::size_t indexOf(std::string_view name) {
  for (std::size_t i = 0; i < kCount; ++i)
    if (kNames[i] == name) return i;
  throw std::out_of_range("no playable machine named \"" + std::string(name) + "\"");
}

}  // namespace

std::span<const std::string_view> playableMachines() { return kNames; }

bool isPlayable(std::string_view name) {
  for (auto n : kNames)
    if (n == name) return true;
  return false;
}

const rules::Setup& setupFor(std::string_view name) { return records().setups[indexOf(name)]; }

const MachineTheme& themeFor(std::string_view name) { return records().themes[indexOf(name)]; }

}  // namespace plumora::machines
