#include "scenes/machine_download.h"

#include <utility>

#include "app/helpers.h"
#include "engine/engine.h"
#include "engine/files.h"

namespace plumora {
namespace {

bool plainChar(char c, bool allowDot) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         (allowDot && (c == '.' || c == '@'));
}

}  // namespace

bool isMachineName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!plainChar(c, false)) return false;
  return true;
}

bool isMachineFilePath(std::string_view path) {
  if (path.size() < 2 || path.front() != '/') return false;
  size_t pos = 1;
  while (pos <= path.size()) {
    const size_t slash = std::min(path.find('/', pos), path.size());
    const std::string_view part = path.substr(pos, slash - pos);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      if (!plainChar(c, true)) return false;
    pos = slash + 1;
  }
  return true;
}

std::vector<std::string> machineFiles(const machines::MachineTheme& theme, const rules::Setup& setup) {
  std::vector<std::string> files;
  const std::string prefix = "machines/" + theme.machine;
  auto add = [&](std::string path) {
    if (isMachineFilePath(path)) files.push_back(std::move(path));
  };
  for (const std::string& entry : theme.filesToDownload) {
    if (entry.starts_with(prefix + "/")) {
      add(entry.substr(prefix.size()));
    } else if (entry.starts_with("/")) {
      add(entry);
    }
  }
  for (const rules::Symbol& tile : setup.tiles) {
    add("/images/tiles/" + tile.image.src + ".png");
    add("/images/tiles/" + tile.image.src + "@2x.png");
  }
  return files;
}

MachineDownloads::MachineDownloads(eng::Engine& engine, const Helpers& helpers, std::function<std::string()> serverBase)
    : engine_(engine), helpers_(helpers), serverBase_(std::move(serverBase)) {}

MachineDownloads::~MachineDownloads() {
  for (auto& [name, attempt] : attempts_) {
    engine_.timers().cancel(attempt->startTimer);
    for (auto id : attempt->requests) engine_.http().cancel(id);
  }
}

std::string MachineDownloads::urlFor(const std::string& machine, const std::string& path) const {
  std::string base = serverBase_();
  if (!base.empty() && base.back() != '/') base += '/';
  return base + "machines/" + machine + path;
}

bool MachineDownloads::running(const std::string& machine) const {
  auto it = attempts_.find(machine);
  return it != attempts_.end() && !it->second->progress.finished();
}

const MachineDownloads::Progress* MachineDownloads::progress(const std::string& machine) const {
  auto it = attempts_.find(machine);
  return it == attempts_.end() ? nullptr : &it->second->progress;
}

bool MachineDownloads::start(const std::string& machine, std::vector<std::string> files,
                             std::function<void()> onComplete) {
  if (!isMachineName(machine) || running(machine)) return false;
  auto attempt = std::make_shared<Attempt>();
  std::erase_if(files, [](const std::string& f) { return !isMachineFilePath(f); });
  attempt->progress.total = static_cast<int>(files.size());
  attempt->files = std::move(files);
  attempt->onComplete = std::move(onComplete);
  attempts_[machine] = attempt;
  std::weak_ptr<Attempt> weak = attempt;
  attempt->startTimer = engine_.timers().performWithDelay(kStartDelayMs, [this, machine, weak](eng::TimerEvent&) {
    if (auto a = weak.lock()) request(machine, a);
  });
  return true;
}

void MachineDownloads::request(const std::string& machine, const std::shared_ptr<Attempt>& attempt) {
  const std::string folder = "machines/" + machine;
  std::weak_ptr<Attempt> weak = attempt;
  for (const std::string& path : attempt->files) {
    helpers_.dirExists(folder + path.substr(0, path.rfind('/')));
    const auto dest = engine_.files().path(folder + path);
    attempt->requests.push_back(
        engine_.http().download(urlFor(machine, path), dest, [this, weak](const eng::HttpResult& r) {
          if (auto a = weak.lock()) arrived(a, r.ok);
        }));
  }
}

void MachineDownloads::arrived(const std::shared_ptr<Attempt>& attempt, bool ok) {
  Progress& p = attempt->progress;
  if (ok) {
    ++p.done;
  } else {
    ++p.failed;
  }
  if (p.complete() && attempt->onComplete) {
    auto done = std::exchange(attempt->onComplete, {});
    done();
  }
}

}  // namespace plumora
