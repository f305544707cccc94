// The writer thread behind Files' background mode: the frame hands over whole file
// contents and goes on; the thread writes them atomically (temporary, fsync, rename),
// in the order they were handed over, so the files on disk always pass through states
// the game had (a timer saved before the coins it guards stays before them). Writes to
// one file handed over one after the other while the disk is busy are coalesced: only
// the newest of them is written.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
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

  /// Queues `bytes` for `target`; replaces the last waiting write when it is to the same file.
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
  using Write = std::pair<std::filesystem::path, std::string>;
  std::deque<Write> waiting_, writing_;
  bool stop_ = false;
  int failures_ = 0, diskWrites_ = 0;
  std::thread thread_;
};

}  // namespace eng::internal
