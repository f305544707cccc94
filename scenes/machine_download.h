// Fetching a machine's files from the maker's server: the list of files a
// machine that lives on the server needs (its theme's pictures and music, two
// pictures per symbol), and the downloads that put them under "machines/{name}"
// in the documents directory.
//
// A file counts as arrived only when its reply came whole with a success status;
// the engine writes it to a temporary name and renames it into place only then,
// so an error page or a cut transfer never stands under a machine file's name.
// A path that would leave the machine's folder is never requested.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/http.h"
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

/// The downloads of machine files, one attempt per machine at a time. Lives as long as the
/// game, so a download started in the lobby finishes even when the lobby is left.
class MachineDownloads {
public:
  /// Requests start this long after the download was asked for.
  static constexpr double kStartDelayMs = 500;

  struct Progress {
    int total = 0;   ///< files in the list
    int done = 0;    ///< arrived whole, with a success status
    int failed = 0;  ///< answered with an error, cut, refused or timed out
    bool finished() const { return done + failed >= total; }
    bool complete() const { return total > 0 && done == total; }
  };

  /// `serverBase` gives the server's base address (the `gameURL` setting, ending in "/").
  MachineDownloads(eng::Engine& engine, const Helpers& helpers, std::function<std::string()> serverBase);
  /// Drops every request still in flight; no callback runs afterwards.
  ~MachineDownloads();
  MachineDownloads(const MachineDownloads&) = delete;
  MachineDownloads& operator=(const MachineDownloads&) = delete;

  /// Starts fetching `files` of `machine` (a new attempt replaces a finished one).
  /// `onComplete` runs once, when every file has arrived. Returns false, and starts nothing,
  /// while an attempt for the machine is still running or when the machine name is not a
  /// plain folder name.
  bool start(const std::string& machine, std::vector<std::string> files, std::function<void()> onComplete);
  /// True while an attempt for the machine has files outstanding.
  bool running(const std::string& machine) const;
  /// The latest attempt's progress, or nullptr when none was made in this run.
  const Progress* progress(const std::string& machine) const;

  /// "{serverBase}machines/{machine}{path}".
  std::string urlFor(const std::string& machine, const std::string& path) const;

private:
  struct Attempt {
    Progress progress;
    std::vector<std::string> files;
    std::function<void()> onComplete;
    std::vector<eng::RequestId> requests;
    eng::TimerHandle startTimer;
  };
  void request(const std::string& machine, const std::shared_ptr<Attempt>& attempt);
  void arrived(const std::shared_ptr<Attempt>& attempt, bool ok);

  eng::Engine& engine_;
  const Helpers& helpers_;
  std::function<std::string()> serverBase_;
  std::map<std::string, std::shared_ptr<Attempt>> attempts_;
};

}  // namespace plumora
