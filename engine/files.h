// Files: the resource and documents directories, whole-file text and JSON
// records, and atomic writes so that a crash or a full disk mid-write leaves
// the previous record in place.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base_dir.h"

namespace eng {

namespace internal {
class BackgroundWriter;
}

/// Nesting deeper than this makes a JSON record unreadable (treated as absent):
/// nlohmann's copy and dump recurse once per level.
inline constexpr int kMaxJsonDepth = 64;
/// No bound on the size of a file read.
inline constexpr size_t kNoSizeLimit = static_cast<size_t>(-1);

class Files {
public:
  /// The directories are taken as given; the documents directory is created if missing.
  /// No temporary directory means the system's.
  Files(std::filesystem::path resourceDir, std::filesystem::path documentsDir, std::filesystem::path temporaryDir = {});

  const std::filesystem::path& resourceDir() const { return resourceDir_; }
  const std::filesystem::path& documentsDir() const { return documentsDir_; }
  const std::filesystem::path& temporaryDir() const { return temporaryDir_; }
  const std::filesystem::path& dir(BaseDir base) const;

  /// `name` joined to the base directory; a leading "/" in `name` does not make it absolute.
  std::filesystem::path path(std::string_view name, BaseDir base = BaseDir::documents) const;

  /// True when `name` is a regular file that can be opened for reading.
  bool exists(std::string_view name, BaseDir base = BaseDir::documents) const;
  bool isDir(std::string_view name, BaseDir base = BaseDir::documents) const;

  /// The whole file, or nothing when it cannot be read or is longer than `maxBytes`. Only a
  /// regular file is read; anything else (a FIFO, a device) is refused without blocking.
  std::optional<std::string> readText(std::string_view name, BaseDir base = BaseDir::documents,
                                      size_t maxBytes = kNoSizeLimit) const;
  /// Replaces the file atomically (see writeJsonAtomic). False on any failure.
  bool writeText(std::string_view name, std::string_view text, BaseDir base = BaseDir::documents) const;

  /// The parsed record, or nothing when the file is missing, unreadable, half-written,
  /// not JSON, nested deeper than kMaxJsonDepth or longer than `maxBytes`.
  std::optional<nlohmann::json> readJson(std::string_view name, BaseDir base = BaseDir::documents,
                                         size_t maxBytes = kNoSizeLimit) const;
  /// Writes the record whole: temporary file in the same directory, write, flush and fsync,
  /// rename over `name`. On failure the temporary is removed, the previous file is left
  /// untouched and the result is false.
  bool writeJsonAtomic(std::string_view name, const nlohmann::json& record, BaseDir base = BaseDir::documents) const;

  /// With `on`, writeRecord hands records to a writer thread and returns at once, so no frame
  /// waits on the disk; every read sees the newest contents handed over, and removing,
  /// copying and listing wait for the writes first. Off again after a flush.
  void writeInBackground(bool on);
  /// A record saved often (the save record, the timers, the statistics): written by the
  /// writer thread when background writes are on (true at once; a write that then fails
  /// leaves the previous file, as writeJsonAtomic does), else as writeJsonAtomic.
  bool writeRecord(std::string_view name, const nlohmann::json& record) const;
  /// Waits until every write handed over is on disk (or has failed).
  void flush() const;
  /// Background writes that failed, and that were made (coalesced ones are not).
  int backgroundFailures() const;
  int backgroundWrites() const;

  /// Creates every missing folder of `name`; true when the folder exists afterwards.
  bool makeDirs(std::string_view name, BaseDir base = BaseDir::documents) const;
  /// Removes a file or an empty folder; true when something was removed.
  bool remove(std::string_view name, BaseDir base = BaseDir::documents) const;
  /// Copies a file, replacing the destination atomically. False on any failure.
  bool copy(std::string_view from, BaseDir fromBase, std::string_view to, BaseDir toBase = BaseDir::documents) const;
  /// Removes what interrupted writes and downloads leave behind anywhere in the documents
  /// directory (".NAME.tmp-XXXXXX" and "NAME.part-XXXXXX"); returns how many went. Only safe
  /// while nothing is being written, as at start-up.
  int removeLeftovers() const;
  /// Entry names of a folder, sorted; empty when it cannot be read.
  std::vector<std::string> list(std::string_view name = "", BaseDir base = BaseDir::documents) const;

  /// Atomic replace of an arbitrary path (the primitive behind the writers above).
  static bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes);
  /// Deepest array/object nesting of a JSON text (strings skipped); stops counting past `limit`.
  static int jsonDepth(std::string_view text, int limit = kMaxJsonDepth + 1);

private:
  bool writeNow(const std::filesystem::path& target, std::string_view bytes) const;

  std::shared_ptr<internal::BackgroundWriter> writer_;
  std::filesystem::path resourceDir_;
  std::filesystem::path documentsDir_;
  std::filesystem::path temporaryDir_;
};

}  // namespace eng
