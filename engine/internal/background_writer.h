// The writer thread behind Files' background mode: the frame hands over whole file
// contents and goes on; the thread writes them atomically (temporary, fsync, rename).
// Writes to one file that pile up while the disk is busy are coalesced: only the
// newest is written, so what lands on disk is always one whole version the game saved.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace eng::internal {

class BackgroundWriter {
public:
  using WriteFn = std::function<bool(const std::filesystem::path&, std::string_view)>;
  explicit BackgroundWriter(WriteFn write);
  /// Writes what is still waiting, then stops the thread.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  /// Replaces whatever is waiting for `target` with `bytes`.
  void submit(const std::filesystem::path& target, std::string bytes);
  /// The newest contents handed over for `target` and not yet known to be on disk.
  std::optional<std::string> latest(const std::filesystem::path& target) const;
  /// Waits until every write handed over so far has been made (or has failed).
  void flush();
  /// Writes that failed since the start (the file kept its previous contents).
  int failures() const;
  /// Writes made to disk since the start (coalesced ones are not made).
  int diskWrites() const;

private:
  void run();

  WriteFn write_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::map<std::filesystem::path, std::string> waiting_, writing_;
  bool stop_ = false;
  int failures_ = 0, diskWrites_ = 0;
  std::thread thread_;
};

}  // namespace eng::internal
