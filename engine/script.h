// Script runner (--script FILE): one step a line, run between frames.
//   wait MS | tap NAME | tap X Y | drag NAME DX DY | alert BUTTON-LABEL | key K | shot NAME | dump FILE
// Blank lines and lines starting with '#' are skipped. Names may contain spaces (tap, alert).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Engine;

/// One parsed step.
struct ScriptStep {
  std::string op;       ///< wait, tap, tapAt, drag, alert, key, shot, dump
  std::string arg;      ///< name, label, key or file
  double a = 0, b = 0;  ///< ms; x y; dx dy
  int line = 0;
};

/// Outcome of a script.
struct ScriptResult {
  bool ok = true;
  std::string error;  ///< "line N: ..." on failure
  int exitCode() const { return ok ? 0 : 1; }
};

/// A script line without its leading and trailing blanks (spaces, tabs, line ends).
std::string trimScriptLine(const std::string& s);
/// The whole text of a script file, or nothing when it cannot be read.
std::optional<std::string> readScriptFile(const std::string& path);

class ScriptRunner {
public:
  /// shotDir: where `shot NAME` writes NAME.png (default: the engine's screenshotDir, else ".").
  explicit ScriptRunner(Engine& engine, std::string shotDir = {});
  /// Parses a script text whose first line is line `firstLine` of its file; false (with
  /// error()) on a malformed line.
  bool parse(const std::string& text, int firstLine = 1);
  /// Reads and parses a file.
  bool load(const std::string& path);
  const std::vector<ScriptStep>& steps() const { return steps_; }
  const std::string& error() const { return error_; }
  /// Runs every step; stops at the first failing one. With untilMs the run also stops (ok)
  /// when game time reaches it.
  ScriptResult run(std::optional<double> untilMs = {});

private:
  Engine& e_;
  std::string shotDir_;
  std::vector<ScriptStep> steps_;
  std::string error_;
};

}  // namespace eng
