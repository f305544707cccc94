#include "engine/testing.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace eng::testing {

TempDir::TempDir(const std::string& prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary directory");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

EngineConfig headlessConfig(const std::string& docsDir, const std::string& resourceDir) {
  EngineConfig c;
  c.headless = true;
  c.documentsDir = docsDir;
  c.resourceDir = resourceDir;
  c.seed = 1;
  c.clockStart = 1443870000;  // 3 October 2015, 11:00 UTC
  c.screenshotDir = docsDir + "/screenshots";
  return c;
}

TestEngine::TestEngine(const std::string& resourceDir)
    : docs("plumora-test"),
      engine(std::make_unique<Engine>(headlessConfig(docs.path(), resourceDir))),
      driver(*engine) {}

TestEngine::TestEngine(EngineConfig cfg)
    : docs("plumora-test"),
      engine(std::make_unique<Engine>([&] {
        if (cfg.documentsDir.empty()) cfg.documentsDir = docs.path();
        return cfg;
      }())),
      driver(*engine) {}

}  // namespace eng::testing
