/*
 * Turns a line-based text into a list of steps and plays them against a running engine. parse()
 * checks the arguments and stores them as numbers or text, so run() can dispatch on the step name
 * without checking them again; load() only puts a file read in front of it. run() executes the
 * steps in order through one Driver, and a failing step ends it with the number of its script
 * line.
 */
#include "engine/script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/driver.h"
#include "engine/engine.h"

namespace eng {

std::string trimScriptLine(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::optional<std::string> readScriptFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {
const auto& trim = trimScriptLine;

// Accepts s only if it is a number to its very end: "12" passes, "12px" leaves characters unread
// and fails the eof() test.
bool number(const std::string& s, double& out) {
  if (s.empty()) return false;
  std::istringstream in(s);
  in >> out;
  return !in.fail() && in.eof();
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}
}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, std::string shotDir) : e_(engine), shotDir_(std::move(shotDir)) {
  if (shotDir_.empty()) shotDir_ = e_.config().screenshotDir.empty() ? "." : e_.config().screenshotDir;
}

bool ScriptRunner::load(const std::string& path) {
  const auto text = readScriptFile(path);
  if (!text) {
    error_ = "cannot read script " + path;
    return false;
  }
  return parse(*text);
}

bool ScriptRunner::parse(const std::string& text, int firstLine) {
  steps_.clear();
  error_.clear();
  std::istringstream in(text);
  int lineNo = firstLine - 1;
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const auto sp = line.find_first_of(" \t");
    ScriptStep st;
    st.line = lineNo;
    st.op = line.substr(0, sp);
    const std::string rest = sp == std::string::npos ? std::string() : trim(line.substr(sp));
    const auto w = words(rest);
    auto bad = [&](const std::string& why) {
      error_ = "line " + std::to_string(lineNo) + ": " + why + ": " + line;
      return false;
    };
    if (st.op == "wait") {
      if (w.size() != 1 || !number(w[0], st.a) || st.a < 0) return bad("wait needs a number of ms");
    } else if (st.op == "tap") {
      if (rest.empty()) return bad("tap needs a name or X Y");
      // Two words count as coordinates only if both are numbers: "tap 40 60" becomes tapAt, "tap
      // Level 2" stays a name.
      if (w.size() == 2 && number(w[0], st.a) && number(w[1], st.b))
        st.op = "tapAt";
      else
        st.arg = rest;
    } else if (st.op == "drag") {
      if (w.size() < 3) return bad("drag needs NAME DX DY");
      if (!number(w[w.size() - 2], st.a) || !number(w[w.size() - 1], st.b)) return bad("drag needs NAME DX DY");
      // The name is everything before the two numbers (names may hold spaces).
      std::string r = rest;
      // Each pass cuts the last word: "Big Box 10 -5" becomes "Big Box 10", then "Big Box".
      for (int k = 0; k < 2; ++k) r = trim(r.substr(0, r.find_last_of(" \t")));
      st.arg = r;
    } else if (st.op == "alert" || st.op == "key" || st.op == "shot" || st.op == "dump") {
      if (rest.empty()) return bad(st.op + " needs an argument");
      st.arg = rest;
    } else {
      return bad("unknown step \"" + st.op + "\"");
    }
    steps_.push_back(std::move(st));
  }
  return true;
}

ScriptResult ScriptRunner::run(std::optional<double> untilMs) {
  Driver drv(e_);
  for (const ScriptStep& st : steps_) {
    // The small tolerance keeps a rounding error just below the limit from starting one more step.
    // Quitting also ends the run as a success.
    if (e_.quitting() || (untilMs && e_.gameMs() + 1e-6 >= *untilMs)) break;
    StepResult r;
    if (st.op == "wait") {
      double ms = st.a;
      // A wait is cut to the time left: at 800 ms with a limit of 1000, "wait 500" advances 200.
      if (untilMs) ms = std::min(ms, *untilMs - e_.gameMs());
      drv.advance(ms);
    } else if (st.op == "tap") {
      r = drv.tap(st.arg);
    } else if (st.op == "tapAt") {
      r = drv.tapAt(st.a, st.b);
    } else if (st.op == "drag") {
      r = drv.drag(st.arg, st.a, st.b);
    } else if (st.op == "alert") {
      r = drv.alert(st.arg);
    } else if (st.op == "key") {
      r = drv.key(st.arg);
    } else if (st.op == "shot") {
      std::string name = st.arg;
      // The length test comes first because size() - 4 would wrap around for a shorter name and
      // make substr throw.
      if (name.size() < 4 || name.substr(name.size() - 4) != ".png") name += ".png";
      r = drv.shot(name[0] == '/' ? name : shotDir_ + "/" + name);
    } else if (st.op == "dump") {
      r = drv.dump(st.arg);
    }
    if (!r.ok) return {false, "line " + std::to_string(st.line) + ": " + r.error};
  }
  return {};
}

}  // namespace eng
