/*
 * Stands in for the process's write, fsync and rename and settles for each call whether it goes
 * through, is cut short or fails. Each function first reads the atomic `active`; only when that is
 * set does it work out the file's path and ask decide(), which counts the call and holds it
 * against the plan under the state's mutex. arm() and observeRenames() set the plan and the
 * observer and keep `active` in step with both. Calls let through go to the next definition of the
 * same name.
 */
#include "tests/reliability/file_faults.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace plumora::testing::faults {
namespace {

// The interposed functions are reached from every library in the process, before and
// after main; the state they read is this one object, guarded by its mutex.
struct State {
  std::mutex mutex;
  Plan plan;
  // Indexed by the value of Call: write, fsync, rename.
  int64_t counts[3] = {0, 0, 0};
  int64_t injected = 0;
  std::string observedFolder;
  RenameObserver observer;
  // Read without the mutex on each interposed call, so the rest of the process pays little while
  // nothing is set.
  std::atomic<bool> active{false};
};

State& state() {
  static State* s = new State;  // never destroyed: calls may come during exit
  return *s;
}

// The slash check keeps neighbours out: "/tmp/a" covers "/tmp/a/x" but neither "/tmp/ab/x" nor
// "/tmp/a" itself.
bool under(std::string_view path, std::string_view folder) {
  if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  return path[folder.size()] == '/';
}

std::string fdPath(int fd) {
  char link[64], buf[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, buf, sizeof buf - 1);
  // readlink adds no terminator, so the length comes from its result. A failure gives an empty
  // path, which under() turns down.
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string absolute(const char* path) {
  if (!path) return {};
  if (path[0] == '/') return path;
  char cwd[4096];
  return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : std::string(path);
}

std::string slurp(const char* path) {
  std::string bytes;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buf[8192];
  for (ssize_t n; (n = static_cast<ssize_t>(::syscall(SYS_read, fd, buf, sizeof buf))) > 0;)
    bytes.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return bytes;
}

enum class Verdict { pass, fail, halve };

/// Counts the call and says whether it fails.
Verdict decide(Call call, const std::string& path) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!under(path, s.plan.folder)) return Verdict::pass;
  // Counted before the plan is consulted, so calls that pass show up in count() too.
  const int64_t n = s.counts[static_cast<int>(call)]++;
  // With nth = 2 the third call fails; with `every` set, so do all later ones of that kind.
  if (call != s.plan.call || s.plan.nth < 0 || n < s.plan.nth || (!s.plan.every && n != s.plan.nth))
    return Verdict::pass;
  ++s.injected;
  errno = s.plan.fault == Fault::full ? ENOSPC : EIO;
  return call == Call::write && s.plan.fault == Fault::shortWrite ? Verdict::halve : Verdict::fail;
}

template <class Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

void arm(const Plan& plan) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.plan = plan;
  s.counts[0] = s.counts[1] = s.counts[2] = 0;
  s.injected = 0;
  s.active = !plan.folder.empty() || s.observer;
}

// Clears the plan only; an observer stays in place and keeps `active` set.
void disarm() { arm({}); }

int64_t count(Call call) {
  std::lock_guard lock(state().mutex);
  return state().counts[static_cast<int>(call)];
}

int64_t injected() {
  std::lock_guard lock(state().mutex);
  return state().injected;
}

void observeRenames(std::string folder, RenameObserver observer) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.observedFolder = std::move(folder);
  s.observer = std::move(observer);
  s.active = !s.plan.folder.empty() || s.observer;
}

}  // namespace plumora::testing::faults

using plumora::testing::faults::Call;
using plumora::testing::faults::state;
using plumora::testing::faults::Verdict;

extern "C" {

ssize_t write(int fd, const void* buf, size_t count) {
  static const auto real = plumora::testing::faults::next<ssize_t (*)(int, const void*, size_t)>("write");
  // Standard input, output and error are left alone.
  if (fd > 2 && state().active.load(std::memory_order_relaxed)) {
    switch (plumora::testing::faults::decide(Call::write, plumora::testing::faults::fdPath(fd))) {
      case Verdict::fail: return -1;
      case Verdict::halve:
        // A single byte stays whole, as half of it would be a write of nothing.
        if (count > 1) count /= 2;
        break;
      case Verdict::pass: break;
    }
  }
  return real ? real(fd, buf, count) : static_cast<ssize_t>(::syscall(SYS_write, fd, buf, count));
}

int fsync(int fd) {
  static const auto real = plumora::testing::faults::next<int (*)(int)>("fsync");
  if (state().active.load(std::memory_order_relaxed) &&
      plumora::testing::faults::decide(Call::fsync, plumora::testing::faults::fdPath(fd)) != Verdict::pass)
    return -1;
  return real ? real(fd) : static_cast<int>(::syscall(SYS_fsync, fd));
}

int rename(const char* from, const char* to) {
  static const auto real = plumora::testing::faults::next<int (*)(const char*, const char*)>("rename");
  if (!state().active.load(std::memory_order_relaxed)) return real(from, to);
  const std::string target = plumora::testing::faults::absolute(to);
  if (plumora::testing::faults::decide(Call::rename, target) != Verdict::pass) return -1;
  // Copied under the lock but called outside it, so an observer may use files itself without
  // blocking on the mutex.
  plumora::testing::faults::RenameObserver observer;
  {
    std::lock_guard lock(state().mutex);
    if (plumora::testing::faults::under(target, state().observedFolder)) observer = state().observer;
  }
  std::string bytes;
  if (observer) {
    // Read beforehand, because the old name is gone after the rename; both calls get these bytes.
    bytes = plumora::testing::faults::slurp(from);
    observer(target, bytes, false);
  }
  const int result = real(from, to);
  if (observer && result == 0) observer(target, bytes, true);
  return result;
}

}  // extern "C"
