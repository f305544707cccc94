/*
 * Turns the simulator's command line into an Arguments value and answers two questions about it:
 * which machines to use and how many lines to play. parseArguments() checks what can be judged
 * from the flags alone. selectedMachines() and linesFor() check what depends on the machine
 * records, so a parsed result may still be refused there. Bad input is reported by throwing
 * UsageError.
 */
#include "sim/arguments.h"

#include <charconv>

#include "machines/records.h"

namespace plumora::sim {
namespace {

// The whole text must be one number that fits the type: "12x", an empty text, a leading space or
// plus sign, and a minus for an unsigned type are refused.
template <class T>
T number(const std::string& flag, const std::string& text) {
  T value{};
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) throw UsageError(flag + " needs a whole number, got \"" + text + "\"");
  return value;
}

}  // namespace

// Flags are listed per command here, but parseArguments() accepts a known flag with any of the
// commands.
const char* usage() {
  return "usage:\n"
         "  plumora-sim run --machine NAME|--all --spins N [--lines L] [--bet B] [--seed S]\n"
         "                  [--threads T] [--json] [--plain] [--every-draw] [--kernel plain|sse2|avx2]\n"
         "  plumora-sim certify [--machine NAME|--all] [--spins N] [--lines L] [--seed S] [--threads T]\n"
         "                      [--json] [--out FILE] [--plain]\n"
         "  plumora-sim exact --machine NAME|--all [--lines L] [--json] [--plain]\n"
         "  plumora-sim eval --machine NAME --lines L --bet B --grid \"r1t1,r1t2,r1t3,...,r5t3\"\n";
}

Arguments parseArguments(const std::vector<std::string>& args) {
  // The first element is the program's name, so the command is the second and the flags start at
  // the third.
  if (args.size() < 2) throw UsageError("no command given");
  Arguments a;
  a.command = args[1];
  if (a.command != "run" && a.command != "certify" && a.command != "exact" && a.command != "eval")
    throw UsageError("unknown command \"" + a.command + "\"");
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Takes the next argument and moves the loop past it, whatever it looks like: "--out --json"
    // sets the output to "--json". When a flag is repeated, its last value counts.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(flag + " needs a value");
      return args[++i];
    };
    if (flag == "--machine")
      a.machine = value();
    else if (flag == "--all")
      a.all = true;
    else if (flag == "--spins")
      a.spins = number<std::uint64_t>(flag, value());
    else if (flag == "--lines")
      a.lines = number<int>(flag, value());
    else if (flag == "--bet")
      a.bet = number<std::int64_t>(flag, value());
    else if (flag == "--seed")
      a.seed = number<std::uint64_t>(flag, value());
    else if (flag == "--threads")
      a.threads = number<unsigned>(flag, value());
    else if (flag == "--json")
      a.json = true;
    else if (flag == "--plain")
      a.plain = true;
    else if (flag == "--every-draw")
      a.everyDraw = true;
    else if (flag == "--grid")
      a.grid = value();
    else if (flag == "--out")
      a.out = value();
    else if (flag == "--kernel")
      a.kernel = value();
    else
      throw UsageError("unknown flag \"" + flag + "\"");
  }
  // Checked after the loop, so the order of the flags does not matter. The range of --lines
  // depends on the machine and is left to linesFor().
  if (a.bet && *a.bet < 1) throw UsageError("--bet must be at least 1");
  if (a.threads && *a.threads < 1) throw UsageError("--threads must be at least 1");
  if (a.plain && a.everyDraw) throw UsageError("--plain and --every-draw exclude each other");
  if (a.kernel && *a.kernel != "plain" && *a.kernel != "sse2" && *a.kernel != "avx2")
    throw UsageError("--kernel is plain, sse2 or avx2, not \"" + *a.kernel + "\"");
  return a;
}

std::vector<std::string> selectedMachines(const Arguments& args) {
  // The two sides are equal when both choices are given or neither is, and both cases are refused.
  if (args.all == args.machine.has_value()) throw UsageError("give either --machine NAME or --all");
  if (args.all) {
    std::vector<std::string> names;
    for (auto n : machines::playableMachines()) names.emplace_back(n);
    return names;
  }
  if (!machines::isPlayable(*args.machine)) throw UsageError("no playable machine named \"" + *args.machine + "\"");
  return {*args.machine};
}

int linesFor(const Arguments& args, const std::string& machine) {
  const int maxLines = machines::setupFor(machine).maxLines;
  int lines = args.lines.value_or(maxLines);
  // Across all machines one --lines means "up to L": smaller machines play all they have.
  if (args.all && lines > maxLines) lines = maxLines;
  if (lines < 1 || lines > maxLines)
    throw UsageError(machine + " plays 1 to " + std::to_string(maxLines) + " lines, not " + std::to_string(lines));
  return lines;
}

}  // namespace plumora::sim
