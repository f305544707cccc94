/*
 * Maps request paths to regular files below one canonical root folder. A path is split at "/", its
 * segments are checked as text, and the joined path is then canonicalised, so that links are
 * resolved before the result is compared with the root. Fallback names for one request are worked
 * out separately and go through the same lookup in order. Nothing is cached: a lookup asks the
 * file system afresh.
 */
#include "server/content_tree.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <stdexcept>
#include <system_error>

namespace plumora::server {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGetPrefix = "plumoraslots/get/";

// Keeps empty segments: "a//b" gives "a", "" and "b", and an empty path gives one empty segment.
// The views point into the caller's text and must not outlive it.
std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    segments.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segments;
}

// Compares whole components, so /srv/database is not inside /srv/data. Both paths must be
// canonical already, or a ".." or link could hide where the candidate leads.
bool isInside(const fs::path& root, const fs::path& candidate) {
  auto [rootEnd, candidateEnd] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
  return rootEnd == root.end();
}

std::string joined(std::string_view prefix, const std::vector<std::string_view>& segments, std::size_t count) {
  std::string path(prefix);
  for (std::size_t i = 0; i < count; ++i) {
    if (i) path += '/';
    path += segments[i];
  }
  return path;
}

}  // namespace

bool isSafeSegment(std::string_view segment) {
  // A leading dot also keeps hidden and half-written files (".x.tmp") out.
  if (segment.empty() || segment.front() == '.') return false;
  return std::none_of(segment.begin(), segment.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f || c == '\\';
  });
}

ContentTree::ContentTree(const fs::path& root) {
  std::error_code error;
  root_ = fs::canonical(root, error);
  if (error || !fs::is_directory(root_)) throw std::runtime_error("content folder not found: " + root.string());
}

Lookup ContentTree::resolve(std::string_view relative) const {
  // A trailing "/" names a folder, and folders are never served or listed.
  if (!relative.empty() && relative.back() == '/') return {LookupStatus::notFound, {}};
  const auto segments = split(relative);
  // An empty path stops here too, since its single segment is empty.
  if (!std::all_of(segments.begin(), segments.end(), isSafeSegment)) return {LookupStatus::badPath, {}};
  fs::path candidate = root_;
  for (auto segment : segments) candidate /= fs::path(std::string(segment));
  std::error_code error;
  // canonical fails when the target does not exist, so a missing file is notFound before the root
  // comparison is reached.
  const fs::path real = fs::canonical(candidate, error);
  if (error) return {LookupStatus::notFound, {}};
  if (!isInside(root_, real)) return {LookupStatus::outside, {}};
  if (!fs::is_regular_file(real, error)) return {LookupStatus::notFound, {}};
  return {LookupStatus::found, real};
}

Lookup ContentTree::resolveFirst(const std::vector<std::string>& candidates) const {
  Lookup last;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    last = resolve(candidates[i]);
    // Only the first candidate is the request as it was sent, so only its badPath ends the search.
    // An empty list gives the default notFound.
    if (last.status == LookupStatus::found || (i == 0 && last.status == LookupStatus::badPath)) return last;
  }
  return last;
}

std::vector<std::string> remoteDataCandidates(std::string_view rest) {
  const auto segments = split(rest);
  std::vector<std::string> candidates{joined(kGetPrefix, segments, segments.size())};
  if (segments.size() == 4) {
    // {platform}/{version}/{group}/{file} -> {platform}/{version}/{file}
    auto defaults = segments;
    // Index 2 is the group: "ios/1.2/vip/a.json" also tries "ios/1.2/a.json".
    defaults.erase(defaults.begin() + 2);
    candidates.push_back(joined(kGetPrefix, defaults, defaults.size()));
  } else if (segments.size() == 1) {
    // updates{platform}{version}{group}.txt -> updates{platform}{version}.txt
    static const std::regex notice(R"(updates([A-Za-z]+)([0-9](?:[0-9.]*[0-9])?)([A-Za-z][A-Za-z0-9]*)\.txt)");
    std::match_results<std::string_view::const_iterator> match;
    // "updatesios1.2vip.txt" splits into "ios", "1.2" and "vip" and adds "updatesios1.2.txt".
    if (std::regex_match(segments[0].begin(), segments[0].end(), match, notice))
      candidates.push_back(std::string(kGetPrefix) + "updates" + match[1].str() + match[2].str() + ".txt");
  }
  return candidates;
}

std::string_view contentTypeFor(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".json") return "application/json; charset=utf-8";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".wav") return "audio/wav";
  if (ext == ".mp3") return "audio/mpeg";
  return "application/octet-stream";
}

}  // namespace plumora::server
