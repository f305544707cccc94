/*
 * Works out which files a machine needs, fetches the ones that have not passed yet and checks what
 * arrives. An attempt moves from start through a delayed requestList to onList, which reads the
 * sizes and digests; requestMore then fills the parallel slots, and arrived checks a file, books
 * it through count and asks for more. Attempts are owned by attempts_, while timer and request
 * callbacks hold them weakly and so do nothing once an attempt is gone. The passes recorded in
 * checked_ are shared by start and filesLoad, which spares a file a second fetch or check.
 */
#include "scenes/machine_download.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/helpers.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/files.h"

namespace plumora {
namespace {

// Plain ASCII ranges, independent of the locale. Slashes, backslashes, colons, percent signs and
// spaces all fail, so accepted text needs no escaping in a URL. Machine names are tested without
// the dot, which rules out ".." as a folder; file paths need it for endings such as "@2x.png".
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
  // The bound includes path.size() so that a trailing slash is caught: for "/a/" the second round
  // starts at 3, finds an empty part and refuses the path.
  while (pos <= path.size()) {
    // Without a further slash the part runs to the end of the path, and `pos` then moves past the
    // size, which ends the loop.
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
    // The slash belongs to the comparison: for machine "foo" an entry under "machines/foo2/" must
    // not match. The cut leaves that slash in place, so "machines/foo/images/bg.png" becomes
    // "/images/bg.png".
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

std::optional<eng::PictureSize> neededPictureSize(const machines::MachineTheme& theme, const rules::Setup& setup,
                                                  std::string_view path) {
  std::string plain(path);
  int density = 1;
  // The marker counts only in the file name, not in a folder's name. Erasing three characters
  // removes "@2x" and leaves the dot of the extension.
  if (const auto at = plain.rfind("@2x."); at != std::string::npos && plain.find('/', at) == std::string::npos) {
    plain.erase(at, 3);
    density = 2;
  }
  auto scaled = [density](int w, int h) -> std::optional<eng::PictureSize> {
    // A width or height the theme leaves at zero fixes nothing, so the caller accepts any size
    // there.
    if (w <= 0 || h <= 0) return std::nullopt;
    return eng::PictureSize{w * density, h * density};
  };
  const std::string prefix = "machines/" + theme.machine;
  for (const machines::Picture* pic : {&theme.background, &theme.slotBG})
    if (pic->img == prefix + plain) return scaled(pic->width, pic->height);
  for (const rules::Symbol& tile : setup.tiles)
    if (plain == "/images/tiles/" + tile.image.src + ".png") return scaled(theme.tileImgWidth, theme.tileImgWidth);
  return std::nullopt;
}

MachineFileCheck machineFileCheck(eng::Engine& engine, const machines::MachineTheme& theme, const rules::Setup& setup) {
  // Theme and setup are copied into the check, which can outlive the caller's objects during a
  // download. The engine is held by reference and has to outlive the check.
  return [&engine, theme, setup](const std::string& path, const std::filesystem::path& file) {
    auto endsWith = [&](std::string_view tail) { return path.size() >= tail.size() && path.ends_with(tail); };
    if (endsWith(".png") || endsWith(".jpg") || endsWith(".jpeg")) {
      const auto declared = eng::pictureSize(file);
      if (!declared || !eng::withinPixelBudget(*declared) || !eng::pictureEndsWhole(file)) return false;
      const auto needed = neededPictureSize(theme, setup, path);
      return !needed || *needed == *declared;
    }
    if (endsWith(".wav")) {
      // The decoder takes a cut file for a short sound: the RIFF size must be the file's.
      std::ifstream in(file, std::ios::binary | std::ios::ate);
      // The stream was opened at its end, so tellg gives the file's length. For a file that cannot
      // be opened the read below fails and the check refuses it.
      const auto size = static_cast<std::streamoff>(in.tellg());
      unsigned char head[12] = {};
      in.seekg(0);
      if (!in.read(reinterpret_cast<char*>(head), 12) || std::string_view(reinterpret_cast<char*>(head), 4) != "RIFF")
        return false;
      // The size is stored low byte first and leaves out the 8 bytes of "RIFF" and the size
      // itself. A file of 1044 bytes must declare 1036, stored as 0C 04 00 00. The bytes are
      // widened to unsigned before shifting because the top one would overflow a signed int.
      const uint32_t riff = head[4] | uint32_t{head[5]} << 8 | uint32_t{head[6]} << 16 | uint32_t{head[7]} << 24;
      if (static_cast<std::streamoff>(riff) + 8 != size) return false;
      const auto& docs = engine.files().documentsDir();
      std::error_code ec;
      const auto relative = std::filesystem::relative(file, docs, ec);
      return !ec && engine.audio().loadSound(relative.string(), eng::BaseDir::documents) != nullptr;
    }
    return true;
  };
}

MachineDownloads::MachineDownloads(eng::Engine& engine, const Helpers& helpers, std::function<std::string()> serverBase)
    : engine_(engine), helpers_(helpers), serverBase_(std::move(serverBase)) {}

// The callbacks capture `this`, so the pending timer and the requests are cancelled before the
// members go. The engine therefore has to outlive this object. `requests` also keeps the ids of
// transfers that have ended.
MachineDownloads::~MachineDownloads() {
  for (auto& [name, attempt] : attempts_) {
    engine_.timers().cancel(attempt->startTimer);
    for (auto id : attempt->requests) engine_.http().cancel(id);
  }
}

std::string MachineDownloads::urlFor(const std::string& machine, const std::string& path) const {
  // The base is asked for on every call, so a changed setting applies to the next request.
  std::string base = serverBase_();
  if (!base.empty() && base.back() != '/') base += '/';
  return base + "machines/" + machine + path;
}

bool MachineDownloads::running(const std::string& machine) const {
  auto it = attempts_.find(machine);
  return it != attempts_.end() && !it->second->progress.finished();
}

// The pointer leads into the attempt itself, so don't keep it across a start for the same machine,
// which replaces that attempt.
const MachineDownloads::Progress* MachineDownloads::progress(const std::string& machine) const {
  auto it = attempts_.find(machine);
  return it == attempts_.end() ? nullptr : &it->second->progress;
}

// Stops at the first file that fails, but keeps the passes recorded up to there, so a later call
// resumes from them and start skips those files. An empty list gives true.
bool MachineDownloads::filesLoad(const std::string& machine, const std::vector<std::string>& files,
                                 const MachineFileCheck& check) {
  if (!isMachineName(machine)) return false;
  auto& checked = checked_[machine];
  for (const std::string& path : files) {
    if (checked.count(path)) continue;
    const std::string name = "machines/" + machine + path;
    if (!isMachineFilePath(path) || !engine_.files().exists(name) || !check(path, engine_.files().path(name)))
      return false;
    checked.insert(path);
  }
  return true;
}

bool MachineDownloads::start(const std::string& machine, std::vector<std::string> files, MachineFileCheck check,
                             std::function<void()> onComplete) {
  if (!isMachineName(machine) || running(machine)) return false;
  auto attempt = std::make_shared<Attempt>();
  attempt->machine = machine;
  std::erase_if(files, [](const std::string& f) { return !isMachineFilePath(f); });
  // The total is taken after bad paths are dropped but before earlier passes are. Ten valid files
  // of which three have passed give total 10, done 3 and seven to fetch.
  attempt->progress.total = static_cast<int>(files.size());
  // What passed earlier in this run is not fetched again.
  const auto& checked = checked_[machine];
  std::erase_if(files, [&](const std::string& f) { return checked.count(f) > 0; });
  attempt->progress.done = attempt->progress.total - static_cast<int>(files.size());
  attempt->files = std::move(files);
  attempt->check = std::move(check);
  attempt->onComplete = std::move(onComplete);
  attempts_[machine] = attempt;
  std::weak_ptr<Attempt> weak = attempt;
  attempt->startTimer = engine_.timers().performWithDelay(kStartDelayMs, [this, weak](eng::TimerEvent&) {
    if (auto a = weak.lock()) requestList(a);
  });
  return true;
}

// Runs from the timer, so even with nothing left to fetch onComplete comes after start has
// returned, not from inside it.
void MachineDownloads::requestList(const std::shared_ptr<Attempt>& attempt) {
  if (attempt->files.empty()) {
    count(attempt, true);  // nothing left to fetch: complete at once
    return;
  }
  std::weak_ptr<Attempt> weak = attempt;
  eng::HttpOptions options = engine_.http().defaults();
  options.maxBytes = kListBytes;
  attempt->requests.push_back(engine_.http().get(
      urlFor(attempt->machine, kListPath),
      [this, weak](const eng::HttpResult& r) {
        if (auto a = weak.lock()) onList(a, r);
      },
      options));
}

void MachineDownloads::onList(const std::shared_ptr<Attempt>& attempt, const eng::HttpResult& result) {
  // Without a list (an older server, an error page) the files are still bounded and checked.
  if (result.ok && eng::Files::jsonDepth(result.body) <= eng::kMaxJsonDepth) {
    // Parsing without exceptions turns a broken body into a value that is no object, which leaves
    // `listed` empty and the download going.
    const auto list = nlohmann::json::parse(result.body, nullptr, false);
    const auto files = list.is_object() ? list.find("files") : list.end();
    if (files != list.end() && files->is_array()) {
      for (const auto& entry : *files) {
        if (!entry.is_object()) continue;
        const auto path = entry.find("path"), size = entry.find("size"), sha = entry.find("sha256");
        // One malformed entry is skipped alone and its file is then treated as unlisted. The
        // unsigned test turns away negative and fractional sizes.
        if (path == entry.end() || size == entry.end() || sha == entry.end() || !path->is_string() ||
            !size->is_number_unsigned() || !sha->is_string() || sha->get_ref<const std::string&>().size() != 64)
          continue;
        std::string digest = sha->get<std::string>();
        if (digest.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) continue;
        for (auto& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        attempt->listed[path->get<std::string>()] = {size->get<size_t>(), std::move(digest)};
      }
    }
  }
  requestMore(attempt);
}

// Tops up the transfers to kParallel. onList calls it once and arrived after every transfer, so a
// freed slot is refilled until `next` reaches the end of `files`.
void MachineDownloads::requestMore(const std::shared_ptr<Attempt>& attempt) {
  const std::string folder = "machines/" + attempt->machine;
  std::weak_ptr<Attempt> weak = attempt;
  while (attempt->inFlight < kParallel && attempt->next < attempt->files.size()) {
    const std::string path = attempt->files[attempt->next++];
    eng::HttpOptions options = engine_.http().defaults();
    options.resume = true;
    size_t bound = kFileBytes;
    if (auto it = attempt->listed.find(path); it != attempt->listed.end()) {
      bound = it->second.size;
      options.expectBytes = it->second.size;
      options.expectSha256 = it->second.sha256;
    }
    // A listed size beyond the per-file bound, or what the whole download has left, is refused
    // unrequested; an unlisted file may take what is left.
    if (bound == 0 || bound > kFileBytes || (options.expectBytes && bound > attempt->budget) || attempt->budget == 0) {
      // A refusal counts as a failure, so the attempt can still finish, though it can no longer
      // complete.
      count(attempt, false);
      continue;
    }
    // The whole bound is reserved up front, so parallel transfers cannot exceed the budget
    // together. With 3 MiB left, an unlisted file reserves 3 MiB instead of the usual 4; arrived
    // gives back what was not used.
    bound = std::min(bound, attempt->budget);
    options.maxBytes = bound;
    attempt->budget -= bound;
    helpers_.dirExists(folder + path.substr(0, path.rfind('/')));
    const auto dest = engine_.files().path(folder + path);
    ++attempt->inFlight;
    attempt->requests.push_back(engine_.http().download(
        urlFor(attempt->machine, path), dest,
        [this, weak, path, bound](const eng::HttpResult& r) {
          if (auto a = weak.lock()) arrived(a, path, bound, r);
        },
        options));
  }
}

void MachineDownloads::arrived(const std::shared_ptr<Attempt>& attempt, const std::string& path, size_t reserved,
                               const eng::HttpResult& result) {
  --attempt->inFlight;
  // What came counts against the whole download's bound, whether it was kept or not.
  attempt->budget += reserved - std::min(reserved, result.bytes);
  attempt->progress.bytes += result.bytes;
  bool ok = result.ok;
  if (ok && attempt->check && !attempt->check(path, result.path)) {
    // Whole, but not what it should be (an error page with a success status, say): it goes.
    std::error_code ec;
    std::filesystem::remove(result.path, ec);
    ok = false;
  }
  // Recorded before count, so an onComplete that calls filesLoad already finds this file passed.
  if (ok) checked_[attempt->machine].insert(path);
  count(attempt, ok);
  requestMore(attempt);
}

void MachineDownloads::count(const std::shared_ptr<Attempt>& attempt, bool ok) {
  Progress& p = attempt->progress;
  if (ok && p.done < p.total) {
    ++p.done;
  } else if (!ok) {
    ++p.failed;
  }
  // A failed file keeps `done` below `total`, so the callback doesn't run for that attempt; nor
  // does it for an attempt with no files, whose total is 0. The callback is moved out before the
  // call, so it cannot run twice, even if it starts a new attempt.
  if (p.complete() && attempt->onComplete) {
    auto done = std::exchange(attempt->onComplete, {});
    done();
  }
}

}  // namespace plumora
