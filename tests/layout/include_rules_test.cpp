// The layering of the source tree, checked on the includes: SDL, SDL_image, SDL_mixer, SDL_ttf,
// Box2D and libcurl are private to the engine target, so only engine/ includes their headers;
// slots/rules/, machines/ and model/ are plain rules and data and include nothing from engine/.
// The tree is walked rather than listed by git, so that new folders and files are covered at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/testing.h"

namespace {

namespace fs = std::filesystem;

struct Finding {
  std::string file;  ///< relative to the root, '/' separated
  int line = 0;
  std::string text;
  std::string why;
};

struct Scan {
  std::vector<std::string> files;
  std::vector<Finding> findings;
};

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

/// Headers of the libraries that only the engine links.
bool engineOnlyHeader(const std::string& name) {
  const std::string first = name.substr(0, name.find('/'));
  if (first == "SDL2" || first == "box2d" || first == "Box2D" || first == "curl") return true;
  return name.find('/') == std::string::npos && startsWith(name, "SDL");
}

bool engineFreeLayer(const std::string& rel) {
  return startsWith(rel, "slots/rules/") || startsWith(rel, "machines/") || startsWith(rel, "model/");
}

/// "engine/x.h" from the root, or a relative path from the including file that lands there.
bool engineHeader(const std::string& rel, const std::string& name, bool quoted) {
  if (startsWith(name, "engine/")) return true;
  if (!quoted) return false;
  const std::string resolved = (fs::path(rel).parent_path() / name).lexically_normal().generic_string();
  return startsWith(resolved, "engine/");
}

/// Folders that hold no sources of ours: build trees, installed packages, tool state.
bool skippedFolder(const fs::path& dir) {
  const std::string name = dir.filename().string();
  if (name == "node_modules" || name == "build" || startsWith(name, "build-") || startsWith(name, ".")) return true;
  std::error_code ec;
  return fs::exists(dir / "CMakeCache.txt", ec);
}

bool sourceFile(const fs::path& p) {
  static const std::vector<std::string> exts = {".cpp", ".cc", ".cxx", ".c", ".h", ".hpp", ".hh", ".inl", ".ipp"};
  return std::find(exts.begin(), exts.end(), p.extension().string()) != exts.end();
}

/// Every source file outside engine/ and the folders above, with the includes that break a rule.
Scan scanTree(const fs::path& root) {
  static const std::regex include(R"re(^\s*#\s*include\s*([<"])([^>"]+)[>"])re");
  Scan scan;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = it->path().lexically_relative(root).generic_string();
    if (it->is_directory()) {
      if (rel == "engine" || skippedFolder(it->path())) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !sourceFile(it->path())) continue;
    scan.files.push_back(rel);
    std::ifstream in(it->path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (line.find("include") == std::string::npos || !std::regex_search(line, m, include)) continue;
      const std::string name = m[2];
      if (engineOnlyHeader(name))
        scan.findings.push_back({rel, n, line, "only engine/ includes SDL, its libraries, Box2D or libcurl"});
      else if (engineFreeLayer(rel) && engineHeader(rel, name, m[1] == "\""))
        scan.findings.push_back({rel, n, line, "slots/rules/, machines/ and model/ do not use the engine"});
    }
  }
  std::sort(scan.files.begin(), scan.files.end());
  std::sort(scan.findings.begin(), scan.findings.end(),
            [](const Finding& a, const Finding& b) { return std::tie(a.file, a.line) < std::tie(b.file, b.line); });
  return scan;
}

std::string describe(const std::vector<Finding>& findings) {
  std::ostringstream out;
  for (const Finding& f : findings) out << "  " << f.file << ":" << f.line << ": " << f.text << "  (" << f.why << ")\n";
  return out.str();
}

TEST(IncludeRules, TheSourceTreeKeepsTheEngineLibrariesInsideTheEngine) {
  const Scan scan = scanTree(PLUMORA_SOURCE_DIR);
  // The walk must reach the sources at all, this file among them.
  ASSERT_TRUE(std::binary_search(scan.files.begin(), scan.files.end(), "tests/layout/include_rules_test.cpp"))
      << "the walk of " << PLUMORA_SOURCE_DIR << " missed this test's own source";
  EXPECT_TRUE(scan.findings.empty()) << "includes that break the layering:\n" << describe(scan.findings);
}

TEST(IncludeRules, APlantedTreeIsFlaggedExactlyWhereItBreaksARule) {
  eng::testing::TempDir root("plumora-layout");
  const std::vector<std::pair<std::string, std::string>> files = {
      // The engine itself may include anything.
      {"engine/display.cpp", "#include <SDL.h>\n#include <SDL_image.h>\n"},
      {"engine/internal/assets.h", "#include <SDL_ttf.h>\n"},
      // Outside it, every spelling of the libraries' headers is caught, tests/engine/ too.
      {"tests/engine/render_test.cpp", "#include <gtest/gtest.h>\n  #  include <SDL2/SDL.h>\n"},
      {"bench/raw.cpp", "#include \"curl/curl.h\"\n#include <SDL_mixer.h>\n"},
      {"app/physics_use.h", "#include <box2d/box2d.h>\n"},
      // Comments, other libraries and the engine's own headers are fine in the game.
      {"app/fine.cpp", "// #include <SDL.h>\n#include <string>\n#include \"engine/display.h\"\n"},
      {"slots/host.cpp", "#include \"engine/engine.h\"\n#include <nlohmann/json.hpp>\n"},
      // The engine-free layers, a folder that does not exist yet included.
      {"model/ledger.h", "#include <vector>\n#include \"engine/files.h\"\n"},
      {"machines/fruit/setup.cpp", "#include \"machines/theme.h\"\n#include \"../../engine/random.h\"\n"},
      {"slots/rules/rng.cpp", "#include <engine/clock.h>\n#include \"slots/rules/rng.h\"\n"},
      // Build trees and installed packages are not ours.
      {"node_modules/pkg/x.h", "#include <SDL.h>\n"},
      {"assets/node_modules/pkg/y.h", "#include <curl/curl.h>\n"},
      {"build/CMakeCache.txt", ""},
      {"build/gen.cpp", "#include <SDL.h>\n"},
      {"out/CMakeCache.txt", ""},
      {"out/gen.cpp", "#include <SDL.h>\n"},
  };
  for (const auto& [name, text] : files) {
    fs::create_directories(fs::path(root.file(name)).parent_path());
    std::ofstream(root.file(name)) << text;
  }
  std::vector<std::string> got;
  for (const Finding& f : scanTree(root.path()).findings) got.push_back(f.file + ":" + std::to_string(f.line));
  std::sort(got.begin(), got.end());
  const std::vector<std::string> want = {"app/physics_use.h:1",           "bench/raw.cpp:1",  "bench/raw.cpp:2",
                                         "machines/fruit/setup.cpp:2",    "model/ledger.h:2", "slots/rules/rng.cpp:1",
                                         "tests/engine/render_test.cpp:2"};
  EXPECT_EQ(got, want);
}

}  // namespace
