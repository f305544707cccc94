// The file layer under the game, interposed for this test program: `write`, `fsync` and
// `rename` are defined here and pass through to the C library's, except that a plan can
// fail the Nth call on a file under a watched folder, and an observer can see each rename
// into it. Only calls made while a plan or an observer is set are looked at.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plumora::testing::faults {

enum class Call { write, fsync, rename };

enum class Fault {
  error,       ///< the call fails with EIO
  full,        ///< the call fails with ENOSPC
  shortWrite,  ///< a write takes half of what it was given (a rename or fsync just fails)
};

struct Plan {
  std::string folder;  ///< only files under this folder count
  Call call = Call::write;
  int64_t nth = -1;  ///< which call (from 0) fails; -1 fails none, only counts
  Fault fault = Fault::error;
  bool every = false;  ///< every call from the nth on fails, not only the nth
};

/// Sets the plan (and zeroes the counts); an empty folder clears it.
void arm(const Plan& plan);
void disarm();
/// Calls of each kind on files under the plan's folder since arm().
int64_t count(Call call);
/// Calls failed on purpose since arm().
int64_t injected();

/// Called on the writer's thread with the bytes a temporary holds as it is renamed onto
/// `target`, once before the rename and once after it succeeded.
using RenameObserver = std::function<void(const std::string& target, const std::string& bytes, bool done)>;
void observeRenames(std::string folder, RenameObserver observer);

}  // namespace plumora::testing::faults
