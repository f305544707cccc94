// The content folder as the server sees it: URL paths mapped to files that
// are guaranteed to lie inside the folder, the operator's fallback from a
// group to the platform defaults, and the content type of each file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plumora::server {

enum class LookupStatus {
  found,
  notFound,
  badPath,  ///< a segment that is empty, "." / "..", hidden or holds control characters
  outside,  ///< resolves (through a symbolic link) to a place outside the content folder
};

struct Lookup {
  LookupStatus status = LookupStatus::notFound;
  std::filesystem::path file;  ///< canonical path when Found
};

class ContentTree {
public:
  /// Throws std::runtime_error when `root` is not a directory.
  explicit ContentTree(const std::filesystem::path& root);

  /// `relative` is an already percent-decoded path below the root, segments
  /// separated by "/". Only regular files are Found: directories never are.
  Lookup resolve(std::string_view relative) const;

  /// Like resolve, trying each candidate in order; the first Found wins.
  /// A candidate list that starts with a bad path is refused as a whole.
  Lookup resolveFirst(const std::vector<std::string>& candidates) const;

  const std::filesystem::path& root() const { return root_; }

private:
  std::filesystem::path root_;
};

/// True for a path segment that may name a file or folder of the tree.
bool isSafeSegment(std::string_view segment);

/// The files to try for a request below "plumoraslots/get/" (`rest` is the
/// part after it): a group's own file first, then the platform defaults of
/// the same version. Paths are relative to the content root.
std::vector<std::string> remoteDataCandidates(std::string_view rest);

/// Content type by file ending; unknown endings are served as bytes.
std::string_view contentTypeFor(const std::filesystem::path& file);

}  // namespace plumora::server
