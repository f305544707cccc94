/*
 * Turns the server's command line into either finished work or a configuration to serve with.
 * runCommand chooses the command by its first word; the command reads its arguments through
 * Options, checks them and hands the values to the publisher, the report or the records.
 * Publishing, reporting and pushing are complete when it returns, and their outcome carries just
 * an exit code, while serving hands a ServerConfig back to the caller. Failures travel as
 * exceptions up to runCommand, which turns them into a message and an exit code.
 */
#include "server/cli.h"

#include "server/intake.h"
#include "server/printable.h"
#include "server/publisher.h"
#include "server/records.h"
#include "server/report.h"
#include "server/sqlite_db.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace plumora::server {

namespace {

// Marks a mistake in how the command was typed, as opposed to a failure while doing the work;
// runCommand answers the two with different exit codes.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Holds the arguments of one command by option name, with every occurrence kept in the order
// given. A flag is stored with an empty value, so has() works alike for flags and valued options.
class Options {
public:
  // Parsing starts at index `first`, past the command words. Each command passes its own sets, so
  // an option that belongs to another command is refused as unknown. A valued option takes the
  // next argument whatever it looks like: "--text --end" makes "--end" the text.
  Options(const std::vector<std::string>& args, std::size_t first, const std::set<std::string>& valued,
          const std::set<std::string>& flags) {
    for (std::size_t i = first; i < args.size(); ++i) {
      const std::string& arg = args[i];
      if (flags.count(arg)) {
        values_[arg].push_back("");
      } else if (valued.count(arg)) {
        if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
        values_[arg].push_back(args[++i]);
      } else {
        throw UsageError("unknown argument " + arg);
      }
    }
  }

  bool has(const std::string& key) const { return values_.count(key) > 0; }

  // A repeated option is an error rather than a silent choice between the values. front() is valid
  // because the constructor stores a key only together with a value.
  std::string one(const std::string& key, const std::string& fallback = {}) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->second.size() > 1) throw UsageError(key + " given more than once");
    return it->second.front();
  }

  // Tests that the option is present, not what it holds; an empty argument counts as given.
  std::string required(const std::string& key) const {
    if (!has(key)) throw UsageError(key + " is required");
    return one(key);
  }

  // For options that may be repeated, such as --pack; one() would refuse them.
  std::vector<std::string> all(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
  }

private:
  std::map<std::string, std::vector<std::string>> values_;
};

// The whole text must be consumed: "12x" parses as 12 but ends before the x, so it is refused. A
// minus sign is accepted, a leading plus or space is not. Overflow is tested first, because the
// general error check would otherwise report it as not being a whole number.
std::int64_t parseInteger(const std::string& text, const std::string& what) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) throw UsageError(what + " is out of range");
  if (error != std::errc() || end != text.data() + text.size()) throw UsageError(what + " must be a whole number");
  return value;
}

// Plain decimals only: no hex, exponents, "inf" or "nan" slipping through.
double parseNumber(const std::string& text, const std::string& what) {
  // The limit of 15 digits before the point and 6 after it also keeps std::stod within range, so
  // it cannot throw here. "12.5" passes; ".5", "12." and "-1" do not.
  static const std::regex decimal("[0-9]{1,15}(\\.[0-9]{1,6})?");
  if (!std::regex_match(text, decimal)) throw UsageError(what + " must be a decimal number such as 500 or 12.5");
  return std::stod(text);
}

// Splits each value at its first colon: "25000000:500" gives the amount 25000000 and the bonus
// 500. In "1:2:3" the bonus part is "2:3", which parseNumber refuses. The number of packs is not
// checked here.
std::vector<Pack> parsePacks(const Options& options) {
  std::vector<Pack> packs;
  for (const auto& text : options.all("--pack")) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) throw UsageError("--pack takes AMOUNT:BONUS, e.g. 25000000:500");
    packs.push_back(
        {parseInteger(text.substr(0, colon), "a pack amount"), parseNumber(text.substr(colon + 1), "a pack bonus")});
  }
  return packs;
}

// The group is the one optional part; left empty, it stands for the platform defaults.
PublishTarget parseTarget(const Options& options) {
  return {options.required("--content"), options.required("--platform"), options.required("--version"),
          options.one("--group")};
}

// Keeps "not given" distinct from every number, so publishData can tell the two apart.
std::optional<std::int64_t> parseDataVersion(const Options& options) {
  if (!options.has("--data-version")) return std::nullopt;
  return parseInteger(options.one("--data-version"), "--data-version");
}

std::string describe(const PublishTarget& target) {
  return target.platform + " " + target.version +
         (target.group.empty() ? " (platform defaults)" : " group " + target.group);
}

// args[0] is "publish" and args[1] the kind, so the options start at index 2. Each kind builds its
// content in full before it calls the publisher, so a bad argument stops the command before that
// call.
int publish(const std::vector<std::string>& args, std::ostream& out, std::int64_t now) {
  if (args.size() < 2) throw UsageError("publish what: products, sale or notice?");
  const std::string& what = args[1];
  const std::set<std::string> common{"--content", "--platform", "--version", "--group"};
  // Takes the set by value and returns it with the target options added, so each kind lists only
  // what is special to it.
  auto with = [&](std::set<std::string> extra) {
    extra.insert(common.begin(), common.end());
    return extra;
  };

  if (what == "products") {
    const Options options(args, 2, with({"--file", "--pack", "--data-version"}), {});
    const PublishTarget target = parseTarget(options);
    nlohmann::json products;
    // Equal answers mean both sources or neither, and both cases are refused.
    if (options.has("--file") == options.has("--pack"))
      throw UsageError("give the packs either as --file or as five --pack");
    if (options.has("--file")) {
      std::ifstream in(options.one("--file"), std::ios::binary);
      if (!in) throw PublishError("cannot read " + options.one("--file"));
      std::stringstream text;
      text << in.rdbuf();
      // Checked on the text first: a deeply nested file would exhaust the
      // stack of the parser.
      if (text.str().size() > 1024 * 1024) throw PublishError(options.one("--file") + " is over 1 MiB");
      if (!jsonDepthWithin(text.str(), 16)) throw PublishError(options.one("--file") + " is nested too deeply");
      // The last argument turns off parse exceptions: bad JSON comes back as a discarded value,
      // and the error can then name the file.
      products = nlohmann::json::parse(text.str(), nullptr, false);
      if (products.is_discarded()) throw PublishError(options.one("--file") + " is not JSON");
      products = checkedProducts(std::move(products));
    } else {
      products = productsFromPacks(parsePacks(options));
    }
    const auto published = publishData(target, "products", products, parseDataVersion(options));
    out << "published products version " << published.dataVersion << " for " << describe(target) << ": "
        << published.file.string() << '\n';
    return 0;
  }
  if (what == "sale") {
    const Options options(args, 2, with({"--text", "--end", "--pack", "--data-version"}), {});
    const PublishTarget target = parseTarget(options);
    // The end is either an absolute time in epoch seconds or "+SECONDS" counted from now. With now
    // at 1000, "+3600" ends the sale at 4600. The plus is cut off first because parseInteger does
    // not accept one.
    const std::string end = options.required("--end");
    std::int64_t endTime = 0;
    if (end.rfind('+', 0) == 0) {
      // Checked before adding, so a huge offset cannot wrap around.
      const std::int64_t seconds = parseInteger(end.substr(1), "--end");
      if (seconds < 1 || seconds > kMaxSaleSeconds) throw UsageError("--end +SECONDS must be 1 to ten years");
      endTime = now + seconds;
    } else {
      endTime = parseInteger(end, "--end");
    }
    const auto sale = makeSale(options.required("--text"), endTime, parsePacks(options), now);
    const auto published = publishData(target, "remoteSale", sale, parseDataVersion(options));
    out << "published remoteSale version " << published.dataVersion << " for " << describe(target) << ", ending at "
        << endTime << ": " << published.file.string() << '\n';
    return 0;
  }
  if (what == "notice") {
    const Options options(args, 2, with({"--title", "--message", "--link"}), {"--remove"});
    const PublishTarget target = parseTarget(options);
    if (options.has("--remove")) {
      // Notice text next to --remove is refused rather than ignored, since it is unclear which of
      // the two was wanted.
      if (options.has("--title") || options.has("--message") || options.has("--link"))
        throw UsageError("--remove takes no notice text");
      const bool removed = removeNotice(target);
      out << (removed ? "removed the notice for " : "there was no notice for ") << describe(target) << '\n';
      return 0;
    }
    // Only the title must be given; a missing message or link is passed on as an empty string.
    const auto file =
        publishNotice(target, options.required("--title"), options.one("--message"), options.one("--link"));
    out << "published the notice for " << describe(target) << ": " << file.string() << '\n';
    return 0;
  }
  throw UsageError("publish what: products, sale or notice?");
}

// Queues a notification that the game's push layer takes on its next poll.
int queuePushCommand(const std::vector<std::string>& args, std::ostream& out, std::int64_t now) {
  const Options options(
      args, 1, {"--db", "--device", "--group", "--message", "--coins", "--extra", "--discount", "--action"}, {});
  const bool toDevice = options.has("--device");
  // Equal answers again mean both or neither; a notification has exactly one kind of target.
  if (toDevice == options.has("--group")) throw UsageError("push needs --device ID or --group G");
  const std::string target = toDevice ? options.one("--device") : options.one("--group");
  const std::string message = options.required("--message");
  // The length is counted in bytes, so text outside ASCII reaches the limit of 256 with fewer
  // characters.
  for (const std::string* text : {&target, &message})
    if (text->empty() || text->size() > 256 || !isPrintableText(*text))
      throw UsageError("the target and the message must be printable text of 1 to 256 bytes");
  nlohmann::json data = nlohmann::json::object();
  if (options.has("--coins")) {
    const auto coins = parseInteger(options.one("--coins"), "--coins");
    if (coins < 1 || coins > 1000000000) throw UsageError("--coins must be 1 to 1000000000");
    data["coins"] = coins;
    // The extra text belongs to the coin gift and is read only together with --coins.
    if (options.has("--extra")) data["extraMessage"] = options.one("--extra");
  }
  if (options.has("--discount")) data["discount"] = options.one("--discount");
  if (options.has("--action")) data["actionSelected"] = options.one("--action");
  nlohmann::json body = {{"message", message}};
  // The data object is left out when no option filled it. With --message Hi --coins 5000 the body
  // is {"data":{"coins":5000},"message":"Hi"}.
  if (!data.empty()) body["data"] = data;
  // The database is opened last, so a command refused by the checks above does not touch it.
  Records records(options.required("--db"));
  const auto id = records.queuePush(now, toDevice ? "device" : "group", target, body.dump());
  out << "queued notification " << id << " for " << (toDevice ? "device " : "group ") << target << '\n';
  return 0;
}

// Starts from the defaults in ServerConfig and overwrites a limit only when its option is given.
// Nothing is started here; the caller gets the finished configuration.
ServerConfig serveConfig(const std::vector<std::string>& args, std::size_t first) {
  const Options options(args, first,
                        {"--content", "--bind", "--port", "--db", "--threads", "--max-body", "--social",
                         "--max-connections", "--max-per-address", "--request-timeout"},
                        {});
  ServerConfig config;
  config.content = options.required("--content");
  config.db = options.required("--db");
  config.bind = options.one("--bind", config.bind);
  // Port 0, the default, by convention asks the system for any free port. This number and the
  // limits below are range-checked as 64-bit values before the cast, so a large one cannot wrap
  // into a valid setting.
  const auto port = parseInteger(options.one("--port", "0"), "--port");
  if (port < 0 || port > 65535) throw UsageError("--port must be 0 to 65535");
  config.port = static_cast<int>(port);
  if (options.has("--threads")) {
    const auto threads = parseInteger(options.one("--threads"), "--threads");
    if (threads < 1 || threads > 256) throw UsageError("--threads must be 1 to 256");
    config.threads = static_cast<std::size_t>(threads);
  }
  if (options.has("--max-connections")) {
    const auto count = parseInteger(options.one("--max-connections"), "--max-connections");
    if (count < 1 || count > 1000000) throw UsageError("--max-connections must be 1 to 1000000");
    config.maxConnections = static_cast<std::size_t>(count);
  }
  if (options.has("--max-per-address")) {
    const auto count = parseInteger(options.one("--max-per-address"), "--max-per-address");
    if (count < 1 || count > 1000000) throw UsageError("--max-per-address must be 1 to 1000000");
    config.maxConnectionsPerAddress = static_cast<std::size_t>(count);
  }
  if (options.has("--request-timeout")) {
    const auto seconds = parseInteger(options.one("--request-timeout"), "--request-timeout");
    if (seconds < 1 || seconds > 3600) throw UsageError("--request-timeout must be 1 to 3600 seconds");
    config.requestTimeout = std::chrono::seconds(seconds);
  }
  if (options.has("--max-body")) {
    const auto bytes = parseInteger(options.one("--max-body"), "--max-body");
    if (bytes < 1) throw UsageError("--max-body must be above 0");
    config.maxBodyBytes = static_cast<std::size_t>(bytes);
  }
  config.socialAccounts = options.one("--social");
  config.log = stderrRequestLog();
  return config;
}

}  // namespace

// Shown on request and after each usage error. The defaults in it are plain text, so a change to
// those in ServerConfig has to be repeated here.
std::string usage() {
  return R"(usage:
  plumora-server [serve] --content DIR --db FILE [--bind 127.0.0.1] [--port 0]
                 [--threads 2] [--max-body 1048576] [--social ACCOUNTS.json]
                 [--max-connections 4096] [--max-per-address 128] [--request-timeout 10]
  plumora-server publish products --content DIR --platform P --version V [--group G]
                 (--file PRODUCTS.json | --pack AMOUNT:BONUS x5) [--data-version N]
  plumora-server publish sale --content DIR --platform P --version V [--group G]
                 --text TEXT --end EPOCH_SECONDS|+SECONDS --pack AMOUNT:BONUS x5 [--data-version N]
  plumora-server publish notice --content DIR --platform P --version V [--group G]
                 (--title TITLE [--message TEXT] [--link URL] | --remove)
  plumora-server report --db FILE
  plumora-server push --db FILE (--device ID | --group G) --message TEXT
                 [--coins N [--extra TEXT]] [--discount TEXT] [--action ID]
Without --group, publish writes the platform defaults, served to groups without their own file.
)";
}

// Exit code 0 means done or ready to serve, 1 a failure at work and 2 a wrong command line. A
// configuration is present only when the caller should go on and serve.
CommandOutcome runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                          std::int64_t now) {
  try {
    // Asking for help is a success and prints to out; giving no arguments prints the same text to
    // err and returns 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
      (args.empty() ? err : out) << usage();
      return {args.empty() ? 2 : 0, std::nullopt};
    }
    if (args[0] == "publish") return {publish(args, out, now), std::nullopt};
    if (args[0] == "report") {
      const Options options(args, 1, {"--db"}, {});
      out << formatReport(readReport(options.required("--db")));
      return {0, std::nullopt};
    }
    if (args[0] == "push") return {queuePushCommand(args, out, now), std::nullopt};
    if (args[0] == "serve") return {0, serveConfig(args, 1)};
    // Anything else is read as serve with its name left out, so parsing starts at index 0. A
    // misspelt command such as "serv" ends up here too, and Options refuses it as an unknown
    // argument.
    return {0, serveConfig(args, 0)};
  } catch (const UsageError& error) {
    // This handler must stay ahead of the std::exception one, which would also match a UsageError
    // and drop the usage text.
    err << "plumora-server: " << error.what() << "\n" << usage();
    return {2, std::nullopt};
  } catch (const std::exception& error) {
    err << "plumora-server: " << error.what() << '\n';
    return {1, std::nullopt};
  }
}

}  // namespace plumora::server
