// Command-line flags of plumora-sim.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plumora::sim {

/// A command line the tool cannot follow; the message says why.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Parsed flags; which ones a subcommand takes is checked by the subcommand.
struct Arguments {
  std::string command;                 ///< "run", "certify", "exact" or "eval"
  std::optional<std::string> machine;  ///< --machine NAME
  bool all = false;                    ///< --all
  std::optional<std::uint64_t> spins;  ///< --spins N
  std::optional<int> lines;            ///< --lines L
  std::optional<std::int64_t> bet;     ///< --bet B
  std::uint64_t seed = 1;              ///< --seed S
  std::optional<unsigned> threads;     ///< --threads T
  bool json = false;                   ///< --json
  bool plain = false;                  ///< --plain: independent plain draws per cell
  bool everyDraw = false;              ///< --every-draw: draw every wrapping tile
  std::optional<std::string> grid;     ///< --grid "id,id,..."
  std::optional<std::string> out;      ///< --out FILE
  std::optional<std::string> kernel;   ///< --kernel plain|sse2|avx2: line scoring
};

/// Parses argv (argv[1] is the subcommand); throws UsageError.
Arguments parseArguments(const std::vector<std::string>& args);

/// The machines a command covers: --all gives the fourteen, --machine one; throws UsageError.
std::vector<std::string> selectedMachines(const Arguments& args);

/// Lines to play on `machine`: --lines or its maxLines (with --all, capped at maxLines);
/// throws UsageError outside 1..maxLines.
int linesFor(const Arguments& args, const std::string& machine);

/// Usage text.
const char* usage();

}  // namespace plumora::sim
