// The operator's publishing input: the first byte picks what the rest is.
//   0  a --file coin-pack list for `publish products`
//   1  the target's type list already in the content folder, then a publish
//   2  the target's data file already in the content folder, then a publish
//   3+ the words of a `publish` command line, one per line
// Every input publishes or is refused with a message; nothing else escapes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "server/cli.h"

namespace {

namespace fs = std::filesystem;

void put(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const fs::path root = plumora::fuzz::scratchDir();
  const fs::path content = root / "content";
  const fs::path folder = content / "plumoraslots/get/iOS/1.09/A";
  fs::remove_all(content);
  fs::create_directories(folder);
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string> target{"--content", content.string(), "--platform", "iOS",
                                        "--version", "1.09",           "--group",    "A"};
  const std::vector<std::string> packs{"--pack",      "25000000:500", "--pack",     "10000000:400", "--pack",
                                       "2000000:300", "--pack",       "500000:200", "--pack",       "100000:100"};
  std::vector<std::string> args{"publish", "products"};
  switch (data[0]) {
    case 0:
      put(root / "products.json", rest);
      args.insert(args.end(), {"--file", (root / "products.json").string()});
      args.insert(args.end(), target.begin(), target.end());
      break;
    case 1:
    case 2:
      put(folder / (data[0] == 1 ? "dataTypes.json" : "products.json"), rest);
      args.insert(args.end(), target.begin(), target.end());
      args.insert(args.end(), packs.begin(), packs.end());
      break;
    default: {
      args = {"publish"};
      std::string line;
      std::istringstream lines{std::string(rest)};
      while (std::getline(lines, line) && args.size() < 64)
        args.push_back(line == "{content}" ? content.string() : line);
      break;
    }
  }
  std::ostringstream out, err;
  const auto outcome = plumora::server::runCommand(args, out, err, 1798000000);
  if (outcome.exitCode != 0 && err.str().empty()) std::abort();
  if (outcome.serve) std::abort();  // a publish never turns into serving
  return 0;
}
