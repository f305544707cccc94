// Fixtures of the lobby tests: the built resources with a scratch documents
// directory, a real plumora-server process on a free loopback port, and a
// headless game launched into the lobby.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/testing.h"

namespace plumora::lobbytest {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The built server content (`machines/{name}/...` under it).
inline fs::path serverMachines() { return fs::path(PLUMORA_TEST_SERVER_CONTENT) / "plumoraslots" / "machines"; }

/// plumora-server serving `content` on 127.0.0.1 and a port it picked; stopped with SIGTERM.
class ServerProcess {
public:
  explicit ServerProcess(const fs::path& content = PLUMORA_TEST_SERVER_CONTENT) : db_("plumora-lobby-db") {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    const std::string dbFile = db_.file("server.db");
    const std::string contentDir = content.string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      if (std::FILE* devnull = std::fopen("/dev/null", "w")) ::dup2(::fileno(devnull), 2);
      ::execl(PLUMORA_SERVER_BIN, PLUMORA_SERVER_BIN, "--content", contentDir.c_str(), "--db", dbFile.c_str(), "--bind",
              "127.0.0.1", "--port", "0", "--threads", "8", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const auto colon = line.rfind(':');
    if (line.rfind("listening on 127.0.0.1:", 0) != 0 || colon == std::string::npos) {
      stop();
      throw std::runtime_error("plumora-server did not start: " + line);
    }
    port_ = std::stoi(line.substr(colon + 1));
  }
  ~ServerProcess() { stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }
  int port() const { return port_; }
  std::string gameURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/plumoraslots/"; }

private:
  eng::testing::TempDir db_;
  pid_t pid_ = 0;
  int port_ = 0;
};

/// Nothing listens here: every request fails at once.
inline const char* kNoServer = "http://127.0.0.1:1/plumoraslots/";

/// The built resources and one documents directory kept across launches.
struct Install {
  eng::testing::TempDir docs{"plumora-lobby-docs"}, conf{"plumora-lobby-conf"};

  std::string settingsFor(const std::string& gameURL) const {
    const std::string path = conf.file("settings.json");
    std::ofstream(path, std::ios::trunc) << nlohmann::json{{"gameURL", gameURL}}.dump();
    return path;
  }
  eng::EngineConfig config(const std::string& model) const {
    eng::EngineConfig c = eng::testing::headlessConfig(docs.path(), PLUMORA_TEST_RESOURCES);
    c.deviceModel = model;
    return c;
  }
  fs::path doc(const std::string& name) const { return fs::path(docs.path()) / name; }
  nlohmann::json read(const std::string& name) const {
    eng::Files files(PLUMORA_TEST_RESOURCES, docs.path());
    return files.readJson(name).value_or(nullptr);
  }
  void write(const std::string& name, const nlohmann::json& j) const {
    eng::Files files(PLUMORA_TEST_RESOURCES, docs.path());
    files.writeJsonAtomic(name, j);
  }
};

/// One launch of the game: engine, driver and game, started and run into the lobby.
struct Launch {
  /// `beforeStart` runs on the built game before its start sequence (to install a template, say).
  explicit Launch(const Install& install, const std::string& gameURL, const std::string& model = "iPhone",
                  const std::function<void(Game&)>& beforeStart = {})
      : engine(install.config(model)),
        driver(engine),
        game(std::make_unique<Game>(engine, GameOptions{install.settingsFor(gameURL)})) {
    if (beforeStart) beforeStart(*game);
    game->start();
    driver.advance(Game::kSplashMs + 200);
  }
  ~Launch() { game.reset(); }

  /// Closes every dialog the queue shows, one after another.
  void dismissDialogs() {
    for (int guard = 0; guard < 20; ++guard) {
      driver.advance(LobbyScene::kDialogsAfterMs + 50);
      auto host = game->dialogs.openQueueHost();
      if (!host) return;
      host->closeDialog(true);
      driver.advance(DialogHost::kFadeOutMs + 50);
    }
  }
  /// Runs frames until `done` holds (at most `ms` of game time).
  template <class Pred>
  bool runUntil(Pred done, double ms = 20000) {
    const double end = engine.gameMs() + ms;
    while (!done()) {
      if (engine.gameMs() > end) return false;
      driver.frames(1);
    }
    return true;
  }

  eng::Engine engine;
  eng::Driver driver;
  std::unique_ptr<Game> game;
};

}  // namespace plumora::lobbytest
