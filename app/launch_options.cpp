/*
 * Turns the argument list into launch options or one error message, and supplies the usage text
 * and the default data directory. parseLaunchOptions walks the arguments once: plain switches set
 * a bool, while flags with a value go through a table of setters, which report whether the text
 * was acceptable. The first problem ends the walk, so the options may be only partly filled when
 * an error is set. The check across flags and the defaults come after the walk, where the order of
 * the flags no longer matters.
 */
#include "app/launch_options.h"

#include <charconv>
#include <functional>
#include <map>
#include <sstream>

namespace plumora {
namespace {

// Succeeds only when the whole text is one number: from_chars stops at the first character it
// cannot use, so "12x" leaves end short of last and is refused. Leading spaces and a plus sign are
// refused too, and a value outside the range of T sets ec.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && end == last && !text.empty();
}

// Refuses the list at its first bad item: "100,250" gives {100, 250}, while "100,,250" fails on
// the empty item and "100, 250" on the space.
bool parseTimes(const std::string& text, std::vector<double>& out) {
  std::stringstream in(text);
  std::string item;
  std::vector<double> times;
  while (std::getline(in, item, ',')) {
    double ms = 0;
    if (!parseNumber(item, ms) || ms < 0) return false;
    times.push_back(ms);
  }
  if (times.empty()) return false;
  // Assigned only after every item has passed, so a refused list leaves out as it was.
  out = std::move(times);
  return true;
}

}  // namespace

std::string launchUsage() {
  return "usage: plumora-slots [flags]\n"
         "  --headless                 no window, no audio device, virtual time\n"
         "  --realtime                 pace a headless run to the wall clock\n"
         "  --data-dir DIR             documents directory\n"
         "  --resources DIR            resource directory\n"
         "  --settings FILE            settings overriding the shipped ones\n"
         "  --run-ms N                 stop after N ms of game time\n"
         "  --screenshot-dir DIR       where PNG screenshots go\n"
         "  --screenshot-at MS,MS,...  game times of the frames to save\n"
         "  --seed N                   seed of the random generator\n"
         "  --clock-start SECONDS      wall clock at game time 0 (headless)\n"
         "  --device-model NAME        device model name (\"iPhone\", \"KFTHWI\", ...)\n"
         "  --script FILE              drive the run with a script\n"
         "  --notification FILE        launch as if from this push notification (JSON)\n"
         "  --help                     this text\n";
}

// An empty variable counts as unset, like a null one; otherwise an empty home would yield a path
// starting at the root directory.
std::string defaultDataDir(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && *xdgDataHome) return std::string(xdgDataHome) + "/plumora-slots";
  if (home && *home) return std::string(home) + "/.local/share/plumora-slots";
  return "plumora-slots-data";
}

ParsedLaunch parseLaunchOptions(const std::vector<std::string>& args, const std::string& defaultResources,
                                const std::string& defaultDataDirPath) {
  ParsedLaunch result;
  LaunchOptions& o = result.options;
  using Setter = std::function<bool(const std::string&)>;
  // The setters write through o straight into result. Each assigns rather than appends, so the
  // last use of a repeated flag wins, also for the list of screenshot times.
  const std::map<std::string, Setter> valued = {
      {"--data-dir",
       [&](const std::string& v) {
         o.dataDir = v;
         return !v.empty();
       }},
      {"--resources",
       [&](const std::string& v) {
         o.resources = v;
         return !v.empty();
       }},
      {"--settings",
       [&](const std::string& v) {
         o.settings = v;
         return !v.empty();
       }},
      {"--screenshot-dir",
       [&](const std::string& v) {
         o.screenshotDir = v;
         return !v.empty();
       }},
      {"--script",
       [&](const std::string& v) {
         o.script = v;
         return !v.empty();
       }},
      {"--notification",
       [&](const std::string& v) {
         o.notification = v;
         return !v.empty();
       }},
      {"--device-model",
       [&](const std::string& v) {
         o.deviceModel = v;
         return true;
       }},
      {"--screenshot-at", [&](const std::string& v) { return parseTimes(v, o.screenshotAt); }},
      {"--run-ms",
       [&](const std::string& v) {
         double ms = 0;
         if (!parseNumber(v, ms) || ms < 0) return false;
         o.runMs = ms;
         return true;
       }},
      {"--seed",
       [&](const std::string& v) {
         uint64_t seed = 0;
         if (!parseNumber(v, seed)) return false;
         o.seed = seed;
         return true;
       }},
      {"--clock-start",
       [&](const std::string& v) {
         int64_t seconds = 0;
         if (!parseNumber(v, seconds)) return false;
         o.clockStart = seconds;
         return true;
       }},
  };

  for (size_t i = 1; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inlineValue;
    // Only the first '=' splits, so "--script=a=b" gives the value "a=b".
    if (auto eq = flag.find('='); flag.starts_with("--") && eq != std::string::npos) {
      inlineValue = flag.substr(eq + 1);
      flag.resize(eq);
    }
    if (flag == "--headless" || flag == "--realtime" || flag == "--help" || flag == "-h") {
      if (inlineValue) {
        result.error = flag + " takes no value";
        return result;
      }
      (flag == "--headless" ? o.headless : flag == "--realtime" ? o.realtime : o.help) = true;
      continue;
    }
    auto it = valued.find(flag);
    if (it == valued.end()) {
      result.error = "unknown flag: " + args[i];
      return result;
    }
    std::string value;
    // A separate value may not start with "--", since that reads as the next flag; such a value
    // needs the '=' form. A single dash passes, so "--run-ms -5" reaches its setter and is refused
    // there as negative.
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
      value = args[++i];
    } else {
      result.error = flag + " needs a value";
      return result;
    }
    if (!it->second(value)) {
      result.error = "bad value for " + flag + ": \"" + value + "\"";
      return result;
    }
  }

  if (!o.screenshotAt.empty() && o.screenshotDir.empty()) {
    result.error = "--screenshot-at needs --screenshot-dir";
    return result;
  }
  // Empty means unset here, because the setters of both directories refuse an empty value.
  if (o.resources.empty()) o.resources = defaultResources;
  if (o.dataDir.empty()) o.dataDir = defaultDataDirPath;
  return result;
}

}  // namespace plumora
