// A headless Game in scratch directories, and a loopback update-notice server
// whose reply can be held back.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/testing.h"
#include "tests/shell/shell_support.h"

namespace plumora::testing {

/// Serves every update notice after `delayMs` of wall time, or, with kHold, once release()
/// is called (so a test does not depend on how fast the machine runs game time).
class NoticeServer {
public:
  static constexpr int kHold = -1;
  NoticeServer(std::string notice, int delayMs) : notice_(std::move(notice)), delayMs_(delayMs) {
    server_.Get(R"(/plumoraslots/get/updates.*\.txt)", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      paths_.push_back(req.path + "?" + (req.params.count("a") ? "a=" + req.get_param_value("a") : ""));
      const auto wait = std::chrono::milliseconds(delayMs_ < 0 ? 30000 : delayMs_);
      wake_.wait_for(lock, wait, [this] { return stopping_ || (delayMs_ < 0 && released_); });
      res.set_content(notice_, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~NoticeServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    server_.stop();
    thread_.join();
  }
  /// Lets held replies go.
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    wake_.notify_all();
  }
  std::string gameURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/plumoraslots/"; }
  /// Paths (with the cache breaker) of the requests received so far.
  std::vector<std::string> paths() {
    std::lock_guard lock(mutex_);
    return paths_;
  }

private:
  std::vector<std::string> paths_;
  httplib::Server server_;
  std::string notice_;
  int delayMs_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool released_ = false;
};

/// Address where nothing listens: the download fails at once.
inline const char* kNoServer = "http://127.0.0.1:1/plumoraslots/";

/// The shell's resources and one documents directory, kept across launches.
struct Install {
  Install() { writeShellSounds(res.path()); }
  ScratchDir res{"plumora-shell-res"}, docs{"plumora-shell-docs"}, conf{"plumora-shell-conf"};

  /// Settings file pointing the game at `gameURL`.
  std::string settingsFor(const std::string& gameURL) const {
    const auto path = conf / "settings.json";
    std::ofstream(path, std::ios::trunc) << nlohmann::json{{"gameURL", gameURL}}.dump();
    return path.string();
  }
  eng::EngineConfig config(int64_t clockStart = 1443870000, const std::string& model = "iPhone") const {
    eng::EngineConfig c = eng::testing::headlessConfig(docs.path().string(), res.path().string());
    c.clockStart = clockStart;
    c.deviceModel = model;
    return c;
  }
  nlohmann::json read(const std::string& name) const {
    eng::Files files(res.path(), docs.path());
    return files.readJson(name).value_or(nullptr);
  }
  void write(const std::string& name, const nlohmann::json& record) const {
    eng::Files files(res.path(), docs.path());
    files.writeJsonAtomic(name, record);
  }
};

/// One launch: engine, driver and game, started.
struct Launch {
  Launch(const Install& install, const std::string& gameURL, int64_t clockStart = 1443870000,
         const std::string& model = "iPhone")
      : engine(install.config(clockStart, model)),
        driver(engine),
        game(std::make_unique<Game>(engine, GameOptions{install.settingsFor(gameURL)})) {
    game->start();
  }
  ~Launch() { game.reset(); }
  eng::Engine engine;
  eng::Driver driver;
  std::unique_ptr<Game> game;
};

}  // namespace plumora::testing
