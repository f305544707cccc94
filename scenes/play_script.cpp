/*
 * Turns a script into an ordered list of steps and plays them on the game. Lines with one of the
 * game's own commands become a step each, while runs of other lines are gathered into chunks for
 * the engine's script runner. `load` and `parse` check the text before anything is played and
 * leave the reason in `error_` on failure. `run` then goes through the steps until one fails, the
 * engine quits or the time limit is reached. Grids are read twice: once at parsing, and again
 * against the open machine.
 */
#include "scenes/play_script.h"
#include "app/scene_names.h"

#include <fstream>
#include <sstream>

#include "app/game.h"
#include "engine/engine.h"
#include "scenes/lobby.h"
#include "scenes/play.h"

namespace plumora {
namespace {

const auto& trim = eng::trimScriptLine;

// An empty piece between separators is kept, but one after the last separator is not: "1,,2" gives
// three parts and "1,2," gives two.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(trim(part));
  return parts;
}

/// The id of a symbol token: a number 1..12, or the name of a special symbol of `setup`
/// (without a setup, the names take the standard ids).
int symbolId(const std::string& token, const rules::Setup* setup) {
  // Zero means "no such symbol" to the caller. At most three digits are converted, so a long
  // number cannot overflow `stoi`: "1200" is read as 120 and refused.
  if (!token.empty() && token.find_first_not_of("0123456789") == std::string::npos) {
    const int id = std::stoi(token.substr(0, 3));
    return id >= 1 && id <= 12 ? id : 0;
  }
  // A setup's own names are the only ones accepted; there is no falling back to the standard ids
  // below.
  if (setup) {
    for (const auto& s : setup->tiles)
      if (!s.name.empty() && s.name == token) return s.id;
    return 0;
  }
  if (token == "scatter") return 10;
  if (token == "wild") return 11;
  if (token == "bonus") return 12;
  return 0;
}

// `grid` is written only on success and `why` only on failure.
bool gridFrom(const std::string& text, const rules::Setup* setup, rules::Grid& grid, std::string& why) {
  const auto tokens = split(text, ',');
  if (tokens.size() != static_cast<size_t>(rules::kReels * rules::kRows)) {
    why = "a grid needs 15 symbols, reel by reel, got " + std::to_string(tokens.size());
    return false;
  }
  std::vector<int> ids;
  for (const auto& t : tokens) {
    const int id = symbolId(t, setup);
    if (id == 0) {
      why = "unknown symbol \"" + t + "\"";
      return false;
    }
    ids.push_back(id);
  }
  grid = rules::Grid::fromList(ids);
  return true;
}

}  // namespace

GameScript::GameScript(Game& game, std::string shotDir) : game_(game), shotDir_(std::move(shotDir)) {}

// No machine need be open yet, so the only names known here are scatter, wild and bonus with their
// standard ids.
bool GameScript::parseGrid(const std::string& text, rules::Grid& grid, std::string& why) {
  return gridFrom(text, nullptr, grid, why);
}

bool GameScript::load(const std::string& path) {
  const auto text = eng::readScriptFile(path);
  if (!text) {
    error_ = "cannot read script " + path;
    return false;
  }
  return parse(*text);
}

// Starts afresh on each call. After a false return `steps_` may still hold the steps read before
// the bad line, so `run` should follow only a true one.
bool GameScript::parse(const std::string& text) {
  steps_.clear();
  error_.clear();
  std::istringstream in(text);
  int lineNo = 0;
  Step chunk;
  // Stores the pending engine lines, if there are any, and starts a new chunk. Two game commands
  // in a row therefore leave no empty step between them.
  auto flush = [&] {
    if (!chunk.text.empty()) steps_.push_back(std::move(chunk));
    chunk = Step{};
  };
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    const std::string line = trim(raw);
    const auto sp = line.find_first_of(" \t");
    const std::string op = line.substr(0, sp);
    const std::string rest = sp == std::string::npos ? std::string() : trim(line.substr(sp));
    if (op != "open" && op != "grid" && op != "seed" && op != "ledger" && op != "social" && op != "notify") {
      // Engine lines keep their numbers: the chunk is parsed from the line it starts on.
      if (chunk.text.empty()) chunk.line = lineNo;
      // Blank lines land here too, and the raw text is kept, so the lines after them in the chunk
      // still count correctly.
      chunk.text += raw;
      chunk.text += '\n';
      continue;
    }
    // The engine lines above this command must come before it in the list, or they would run after
    // it.
    flush();
    Step step;
    step.line = lineNo;
    if (rest.empty()) {
      error_ = "line " + std::to_string(lineNo) + ": " + op + " needs an argument: " + line;
      return false;
    }
    if (op == "open" || op == "ledger" || op == "notify") {
      step.kind = op == "open" ? Step::Kind::open : op == "ledger" ? Step::Kind::ledger : Step::Kind::notify;
      step.arg = rest;
    } else if (op == "social") {
      step.kind = Step::Kind::social;
      step.arg = rest;
      if (rest != "allow" && rest != "cancel") {
        error_ = "line " + std::to_string(lineNo) + ": social takes allow or cancel: " + line;
        return false;
      }
    } else if (op == "seed") {
      step.kind = Step::Kind::seed;
      // Any 19-digit number fits in 64 unsigned bits, whose largest value has 20 digits, so
      // `stoull` below cannot overflow.
      if (rest.find_first_not_of("0123456789") != std::string::npos || rest.size() > 19) {
        error_ = "line " + std::to_string(lineNo) + ": seed needs a whole number: " + line;
        return false;
      }
      step.seed = std::stoull(rest);
    } else {
      step.kind = Step::Kind::grid;
      step.arg = rest;
      std::string why;
      if (!parseGrid(rest, step.grid, why)) {
        error_ = "line " + std::to_string(lineNo) + ": " + why + ": " + line;
        return false;
      }
    }
    steps_.push_back(std::move(step));
  }
  flush();
  // A trial parse with a throwaway runner brings out errors in engine lines now, before any
  // earlier step has changed the game.
  for (const Step& s : steps_) {
    if (s.kind != Step::Kind::engine) continue;
    eng::ScriptRunner check(game_.engine, shotDir_);
    if (!check.parse(s.text, s.line)) {
      error_ = check.error();
      return false;
    }
  }
  // Set only once the whole script has passed, and not set back to false here.
  if (scriptsSpins()) game_.scriptedDraws = true;
  return true;
}

bool GameScript::scriptsSpins() const {
  for (const Step& s : steps_)
    if (s.kind == Step::Kind::grid) return true;
  return false;
}

eng::ScriptResult GameScript::run(std::optional<double> untilMs) {
  for (const Step& step : steps_) {
    // The tolerance absorbs rounding in the clock: with a limit of 500, a time of 499.9999999
    // counts as reached. Stopping here is a success, not a failure.
    if (game_.engine.quitting() || (untilMs && game_.engine.gameMs() + 1e-6 >= *untilMs)) break;
    eng::ScriptResult r = runStep(step, untilMs);
    if (!r.ok) return r;
  }
  return {};
}

eng::ScriptResult GameScript::runStep(const Step& step, std::optional<double> untilMs) {
  auto fail = [&](const std::string& why) {
    return eng::ScriptResult{false, "line " + std::to_string(step.line) + ": " + why};
  };
  switch (step.kind) {
    case Step::Kind::engine: {
      // Each chunk gets a new runner. Its parse result is not looked at because `parse` has
      // already accepted the same text with the same starting line.
      eng::ScriptRunner runner(game_.engine, shotDir_);
      runner.parse(step.text, step.line);
      return runner.run(untilMs);
    }
    case Step::Kind::open: {
      eng::Scenes& scenes = game_.engine.scenes();
      if (scenes.currentSceneName() == sceneNames::play) return fail("a machine is open already; go home first");
      if (!lobby::openMachine(game_.lobbyServices(), step.arg)) return fail("no playable machine \"" + step.arg + "\"");
      return {};
    }
    case Step::Kind::seed: game_.engine.random().reseed(step.seed); return {};
    case Step::Kind::ledger: {
      std::ofstream out(step.arg, std::ios::trunc);
      out << game_.model.ledger().toJson().dump(2) << "\n";
      // Flushing first brings buffered write errors to light, so this one test covers both a file
      // that could not be opened and a failed write.
      if (!out.flush()) return fail("cannot write the ledger to " + step.arg);
      return {};
    }
    case Step::Kind::social:
      if (!game_.social.answerSheet(step.arg == "allow")) return fail("no login sheet is open");
      return {};
    case Step::Kind::notify: {
      auto notification = readNotificationFile(step.arg);
      if (!notification) return fail("cannot read the notification " + step.arg);
      game_.openNotification(*notification);
      return {};
    }
    case Step::Kind::grid: {
      if (!game_.play) return fail("grid needs an open machine");
      rules::Grid grid;
      std::string why;
      // Read again from the text rather than taken from `step.grid`, since the open machine's
      // setup may give a name another id than the standard one.
      if (!gridFrom(step.arg, game_.selection.setup, grid, why)) return fail(why);
      if (!game_.play->scriptNextSpin(grid)) return fail("the next spin cannot be scripted now (reels moving?)");
      return {};
    }
  }
  return {};
}

}  // namespace plumora
