// Files: whole-file reads and atomic whole-file writes under two base directories.
#include "engine/files.h"
#include "engine/internal/background_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

namespace {

// Opens without blocking (a FIFO or a device would stall the game before its first frame)
// and keeps the descriptor only for a regular file, so a folder never passes for an empty
// record. -1 otherwise.
int openRegular(const fs::path& p, struct stat& st) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads a regular file whole, or nothing when it is longer than maxBytes.
std::optional<std::string> slurp(const fs::path& p, size_t maxBytes = kNoSizeLimit) {
  struct stat st {};
  int fd = openRegular(p, st);
  if (fd < 0) return std::nullopt;
  // Refuses an oversized file before reading any of it. The loop below checks again, because the
  // file can grow after fstat.
  if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data arrived, so it is simply retried.
    if (n < 0 && errno == EINTR) continue;
    // The clamp keeps a negative n from wrapping to a huge size. With maxBytes 10 and 8 bytes
    // already read, 2 more are accepted and 3 more refuse the whole file.
    if (n < 0 || out.size() + static_cast<size_t>(std::max<ssize_t>(n, 0)) > maxBytes) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

// write may take only part of the buffer, so the loop advances by what was taken until nothing is
// left. Empty input succeeds without a call.
bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Files::Files(fs::path resourceDir, fs::path documentsDir, fs::path temporaryDir)
    : resourceDir_(std::move(resourceDir)),
      documentsDir_(std::move(documentsDir)),
      temporaryDir_(std::move(temporaryDir)) {
  // Errors land in ec and are not reported here. A documents directory that could not be created
  // shows up later as writes returning false.
  std::error_code ec;
  if (!documentsDir_.empty()) fs::create_directories(documentsDir_, ec);
  if (temporaryDir_.empty()) temporaryDir_ = fs::temp_directory_path(ec);
}

const fs::path& Files::dir(BaseDir base) const {
  switch (base) {
    case BaseDir::resources: return resourceDir_;
    case BaseDir::temporary: return temporaryDir_;
    case BaseDir::documents: break;
  }
  return documentsDir_;
}

// Leading slashes are stripped because joining an absolute path would discard the base: "//a/b"
// becomes base/a/b. A name that is empty or only slashes gives the base itself.
fs::path Files::path(std::string_view name, BaseDir base) const {
  size_t start = name.find_first_not_of('/');
  if (start == std::string_view::npos) return dir(base);
  return dir(base) / fs::path(name.substr(start));
}

// A record still held by the background writer counts as existing, even before its file is on
// disk.
bool Files::exists(std::string_view name, BaseDir base) const {
  if (writer_ && writer_->latest(path(name, base))) return true;
  struct stat st {};
  int fd = openRegular(path(name, base), st);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool Files::isDir(std::string_view name, BaseDir base) const {
  std::error_code ec;
  return fs::is_directory(path(name, base), ec);
}

void Files::writeInBackground(bool on) {
  // Asking for the state already in force keeps the current writer and its counters.
  if (on == static_cast<bool>(writer_)) return;
  writer_ = on ? std::make_shared<internal::BackgroundWriter>(&Files::writeFileAtomic) : nullptr;
}

void Files::flush() const {
  if (writer_) writer_->flush();
}

// The counts belong to the current writer, so they read 0 once background writing is off.
int Files::backgroundFailures() const { return writer_ ? writer_->failures() : 0; }
int Files::backgroundWrites() const { return writer_ ? writer_->diskWrites() : 0; }

// Contents held by the writer take precedence over the disk, which may still have the previous
// record. The size limit applies to both sources.
std::optional<std::string> Files::readText(std::string_view name, BaseDir base, size_t maxBytes) const {
  const fs::path p = path(name, base);
  if (writer_)
    if (auto newest = writer_->latest(p)) {
      if (newest->size() > maxBytes) return std::nullopt;
      return newest;
    }
  return slurp(p, maxBytes);
}

bool Files::writeText(std::string_view name, std::string_view text, BaseDir base) const {
  return writeNow(path(name, base), text);
}

// Counts brackets without checking that they match. For {"a":[1,"]"]} the depth goes to 1, then 2,
// the bracket inside the string is skipped, and the result is 2. With the default limit of 65 the
// scan stops at the first level beyond kMaxJsonDepth.
int Files::jsonDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character too, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest >= limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

std::optional<nlohmann::json> Files::readJson(std::string_view name, BaseDir base, size_t maxBytes) const {
  auto text = readText(name, base, maxBytes);
  if (!text || text->empty()) return std::nullopt;
  // Rejected before parsing: a document this deep would be copied and dumped
  // recursively later on.
  if (jsonDepth(*text) > kMaxJsonDepth) return std::nullopt;
  // With exceptions off, malformed text yields a discarded value, which the next line turns into
  // an absent record.
  nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

bool Files::writeJsonAtomic(std::string_view name, const nlohmann::json& record, BaseDir base) const {
  std::string text;
  try {
    // Invalid UTF-8 in a string is replaced rather than losing the whole save.
    text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception&) {
    return false;
  }
  return writeNow(path(name, base), text);
}

bool Files::writeNow(const fs::path& target, std::string_view bytes) const {
  // An older background write of the same file must not land after this one.
  if (writer_ && writer_->latest(target)) writer_->flush();
  return writeFileAtomic(target, bytes);
}

// The record is turned into text on the calling thread, so the caller may change it as soon as
// this returns. In background mode true means handed over, not written; later failures appear only
// in backgroundFailures().
bool Files::writeRecord(std::string_view name, const nlohmann::json& record) const {
  if (!writer_) return writeJsonAtomic(name, record);
  try {
    writer_->submit(path(name), record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool Files::writeFileAtomic(const fs::path& target, std::string_view bytes) {
  fs::path dirPath = target.parent_path();
  // A bare file name has no parent path, so the temporary goes into the current directory.
  if (dirPath.empty()) dirPath = ".";
  // For "save.json" the template is ".save.json.tmp-XXXXXX". mkostemp replaces the X's in place,
  // so tmpl then holds the real name that rename and unlink need.
  std::string tmpl = (dirPath / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkostemp creates the file readable by its owner only, hence the fchmod. The fsync must precede
  // the rename, or a crash could leave the final name pointing at incomplete contents.
  bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when an earlier step failed. Its
  // own error also counts as a failed write.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmpl.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tmpl.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here does not undo the write.
  int dfd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Files::makeDirs(std::string_view name, BaseDir base) const {
  std::error_code ec;
  fs::path p = path(name, base);
  fs::create_directories(p, ec);
  // Judged by the folder's presence, because create_directories returns false when the folder
  // already existed.
  return fs::is_directory(p, ec);
}

namespace {

// The temporaries' names: writeFileAtomic's ".NAME.tmp-" and a download's "NAME.part-", each
// followed by mkostemp's six characters.
bool leftoverName(const std::string& name) {
  auto tail = [&name](const std::string& marker) {
    const size_t at = name.rfind(marker);
    return at != std::string::npos && at > 0 && name.size() == at + marker.size() + 6;
  };
  return (name[0] == '.' && tail(".tmp-")) || tail(".part-");
}

}  // namespace

int Files::removeLeftovers() const {
  // Lets the writer finish first, so the sweep does not delete a temporary it is still filling.
  flush();
  int removed = 0;
  std::error_code ec;
  auto it = std::filesystem::recursive_directory_iterator(documentsDir_, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // A link is neither deleted nor followed, so the sweep stays inside the documents tree.
    if (it->is_symlink(ec)) {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec) || !leftoverName(it->path().filename().string())) continue;
    if (std::filesystem::remove(it->path(), ec)) ++removed;
  }
  return removed;
}

bool Files::remove(std::string_view name, BaseDir base) const {
  if (name.find_first_not_of('/') == std::string_view::npos) return false;  // never the base itself
  flush();  // a write still waiting would bring the file back
  std::error_code ec;
  return fs::remove(path(name, base), ec);
}

bool Files::copy(std::string_view from, BaseDir fromBase, std::string_view to, BaseDir toBase) const {
  // Brings the source up to date on disk, and keeps an older waiting write from landing on the
  // destination after the copy.
  flush();
  auto bytes = slurp(path(from, fromBase));
  // An unreadable source gives false before the destination is touched.
  return bytes && writeFileAtomic(path(to, toBase), *bytes);
}

std::vector<std::string> Files::list(std::string_view name, BaseDir base) const {
  // Records still waiting to be written would otherwise be missing from the listing.
  flush();
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(path(name, base), ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace eng
