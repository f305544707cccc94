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
    waiting_[target] = std::move(bytes);
  }
  wake_.notify_one();
}

std::optional<std::string> BackgroundWriter::latest(const std::filesystem::path& target) const {
  std::lock_guard lock(mutex_);
  if (auto it = waiting_.find(target); it != waiting_.end()) return it->second;
  if (auto it = writing_.find(target); it != writing_.end()) return it->second;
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
