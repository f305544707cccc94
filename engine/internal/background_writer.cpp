#include "engine/internal/background_writer.h"

namespace eng::internal {

BackgroundWriter::BackgroundWriter(WriteFn write) : write_(std::move(write)), thread_([this] { run(); }) {}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void BackgroundWriter::submit(const std::filesystem::path& target, std::string bytes) {
  {
    std::lock_guard lock(mutex_);
    // Only a write right behind one to the same file may replace it: dropping one that
    // another file's write followed would put a state on disk the game never had.
    if (!waiting_.empty() && waiting_.back().first == target)
      waiting_.back().second = std::move(bytes);
    else
      waiting_.emplace_back(target, std::move(bytes));
  }
  wake_.notify_one();
}

std::optional<std::string> BackgroundWriter::latest(const std::filesystem::path& target) const {
  std::lock_guard lock(mutex_);
  for (auto* queue : {&waiting_, &writing_})
    for (auto it = queue->rbegin(); it != queue->rend(); ++it)
      if (it->first == target) return it->second;
  return std::nullopt;
}

void BackgroundWriter::flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return waiting_.empty() && writing_.empty(); });
}

int BackgroundWriter::failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}

int BackgroundWriter::diskWrites() const {
  std::lock_guard lock(mutex_);
  return diskWrites_;
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, and everything is written
    writing_.swap(waiting_);
    lock.unlock();
    int failed = 0, made = 0;
    for (const auto& [target, bytes] : writing_) (write_(target, bytes) ? made : failed) += 1;
    lock.lock();
    failures_ += failed;
    diskWrites_ += made;
    writing_.clear();
    if (waiting_.empty()) idle_.notify_all();
  }
}

}  // namespace eng::internal
