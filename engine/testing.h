// Helpers for tests: a temporary documents directory and a headless engine in it.
#pragma once
#include <memory>
#include <string>

#include "engine/driver.h"
#include "engine/engine.h"

namespace eng::testing {

/// A fresh directory under the system's temp dir, removed with everything in it on destruction.
class TempDir {
public:
  explicit TempDir(const std::string& prefix = "plumora");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// path()/name
  std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

/// A headless engine config: documents in docsDir, the given resources, fixed seed and clock.
EngineConfig headlessConfig(const std::string& docsDir, const std::string& resourceDir = {});

/// A headless engine with its own temporary documents directory and a driver.
struct TestEngine {
  explicit TestEngine(const std::string& resourceDir = {});
  explicit TestEngine(EngineConfig cfg);
  TempDir docs;
  std::unique_ptr<Engine> engine;
  Driver driver;
  Engine& operator*() { return *engine; }
  Engine* operator->() { return engine.get(); }
};

}  // namespace eng::testing
