// Fetching a machine's files from the maker's server: the list of files a
// machine that lives on the server needs (its theme's pictures and music, two
// pictures per symbol), and the downloads that put them under "machines/{name}"
// in the documents directory.
//
// The server lists each machine's files with their sizes and SHA-256 digests
// ("files.json" in the machine's folder). A file counts as arrived only when it
// came whole with a success status, matches its listed size and digest, and
// loads as what it should be (a picture of the size the machine needs, a sound
// that decodes); the engine renames it into place only when whole, so an error
// page or a cut transfer never stands under a machine file's name. Every
// transfer is bounded by its listed size (or a fixed bound without a list), the
// whole download by a bound of its own; a few files come at a time, a cut file
// continues where it stopped, and a new attempt fetches only what is missing.
// A path that would leave the machine's folder is never requested.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/http.h"
#include "engine/picture_header.h"
#include "machines/theme.h"
#include "slots/rules/setup.h"

namespace eng {
class Engine;
}

namespace plumora {

class Helpers;

/// The files of a machine, each a path starting with "/" below "machines/{name}": the theme's
/// `filesToDownload` (whose entries carry the "machines/{name}" prefix, dropped here), then
/// "/images/tiles/{src}.png" and "/images/tiles/{src}@2x.png" for every symbol in order.
/// Entries that are not plain paths inside the machine's folder are left out.
std::vector<std::string> machineFiles(const machines::MachineTheme& theme, const rules::Setup& setup);

/// True for "/a/b.png": a leading "/", then plain names of letters, digits, ".", "_", "-" and
/// "@" (no empty, "." or ".." part), so it cannot reach outside the folder it is joined to.
bool isMachineFilePath(std::string_view path);
/// True for a folder name made of letters, digits, "_" and "-".
bool isMachineName(std::string_view name);

/// The pixel size a machine picture must have (a "@2x" file twice the plain one), where the
/// machine's theme and setup fix it: the background, the reel window, the symbols. Nothing
/// for other files.
std::optional<eng::PictureSize> neededPictureSize(const machines::MachineTheme& theme, const rules::Setup& setup,
                                                  std::string_view path);

/// Whether a fetched machine file, at `file`, is usable as `path`: a ".png" or ".jpg" is a
/// picture whose header declares the needed size (when one is fixed) within the pixel budget
/// and that ends whole; a ".wav" is as long as its header says and decodes. Other files pass.
using MachineFileCheck = std::function<bool(const std::string& path, const std::filesystem::path& file)>;
MachineFileCheck machineFileCheck(eng::Engine& engine, const machines::MachineTheme& theme, const rules::Setup& setup);

/// The downloads of machine files, one attempt per machine at a time. Lives as long as the
/// game, so a download started in the lobby finishes even when the lobby is left.
class MachineDownloads {
public:
  /// Requests start this long after the download was asked for.
  static constexpr double kStartDelayMs = 500;
  /// Files in flight at once.
  static constexpr int kParallel = 4;
  /// The server's list of a machine's files, below the machine's folder.
  static constexpr const char* kListPath = "/files.json";
  static constexpr size_t kListBytes = 64 * 1024;
  /// A file the list does not give a size for, and a list entry, is at most this long.
  static constexpr size_t kFileBytes = 4 * 1024 * 1024;
  /// All of one attempt's files together.
  static constexpr size_t kMachineBytes = 24 * 1024 * 1024;

  struct Progress {
    int total = 0;     ///< files in the list
    int done = 0;      ///< arrived whole and checked (or checked in an earlier attempt of this run)
    int failed = 0;    ///< answered with an error, cut, refused, timed out, or not what it should be
    size_t bytes = 0;  ///< body bytes the attempt's transfers took in, kept or not
    bool finished() const { return done + failed >= total; }
    bool complete() const { return total > 0 && done == total; }
  };

  /// `serverBase` gives the server's base address (the `gameURL` setting, ending in "/").
  MachineDownloads(eng::Engine& engine, const Helpers& helpers, std::function<std::string()> serverBase);
  /// Drops every request still in flight; no callback runs afterwards.
  ~MachineDownloads();
  MachineDownloads(const MachineDownloads&) = delete;
  MachineDownloads& operator=(const MachineDownloads&) = delete;

  /// Starts fetching `files` of `machine` (a new attempt replaces a finished one); files that
  /// passed `check` earlier in this run are not fetched again. `onComplete` runs once, when
  /// every file has arrived and passed. Returns false, and starts nothing, while an attempt
  /// for the machine is still running or when the machine name is not a plain folder name.
  bool start(const std::string& machine, std::vector<std::string> files, MachineFileCheck check,
             std::function<void()> onComplete);
  /// True when every one of `files` stands in the documents directory and passes `check`
  /// (a file that passed once in this run is not read again).
  bool filesLoad(const std::string& machine, const std::vector<std::string>& files, const MachineFileCheck& check);
  /// True while an attempt for the machine has files outstanding.
  bool running(const std::string& machine) const;
  /// The latest attempt's progress, or nullptr when none was made in this run.
  const Progress* progress(const std::string& machine) const;

  /// "{serverBase}machines/{machine}{path}".
  std::string urlFor(const std::string& machine, const std::string& path) const;

private:
  struct Listed {
    size_t size = 0;
    std::string sha256;
  };
  struct Attempt {
    std::string machine;
    Progress progress;
    std::vector<std::string> files;  ///< still to fetch, in list order
    size_t next = 0;                 ///< the next of `files` to request
    int inFlight = 0;
    size_t budget = kMachineBytes;  ///< bytes the attempt may still take in (reservations out)
    std::map<std::string, Listed> listed;
    MachineFileCheck check;
    std::function<void()> onComplete;
    std::vector<eng::RequestId> requests;
    eng::TimerHandle startTimer;
  };
  void requestList(const std::shared_ptr<Attempt>& attempt);
  void onList(const std::shared_ptr<Attempt>& attempt, const eng::HttpResult& result);
  void requestMore(const std::shared_ptr<Attempt>& attempt);
  void arrived(const std::shared_ptr<Attempt>& attempt, const std::string& path, size_t reserved,
               const eng::HttpResult& result);
  void count(const std::shared_ptr<Attempt>& attempt, bool ok);

  eng::Engine& engine_;
  const Helpers& helpers_;
  std::function<std::string()> serverBase_;
  std::map<std::string, std::shared_ptr<Attempt>> attempts_;
  std::map<std::string, std::set<std::string>> checked_;  ///< per machine: files that passed in this run
};

}  // namespace plumora
