// Reading and writing the fields of the player's records. A record may have been
// written by another version, edited by hand or damaged: numbers may come as text
// and identifiers as numbers, and what cannot be read at all is kept as found, so
// that a save does not erase what a later version (or the player) may still need.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace plumora::record {

/// Unknown members and unreadable values are kept up to this many bytes in all: a record is
/// written whole at every save.
inline constexpr size_t kMaxKeptBytes = 64 * 1024;

/// A JSON number, or a text that is wholly a finite number ("7", "1e6").
inline std::optional<double> number(const nlohmann::json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  const auto& s = v.get_ref<const std::string&>();
  double d = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

/// A whole number, saturated at the 64-bit range (the field's own range decides the rest).
inline std::optional<int64_t> integer(const nlohmann::json& v) {
  constexpr int64_t top = std::numeric_limits<int64_t>::max();
  if (v.is_number_unsigned()) return static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), top));
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_string()) {
    // Exact first: a large count written as text must not lose its last digits.
    const auto& s = v.get_ref<const std::string&>();
    int64_t i = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
    if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return i;
  }
  const auto d = number(v);
  if (!d) return std::nullopt;
  return std::llround(std::clamp(*d, -9.2e18, 9.2e18));
}

/// A text, or a whole number as its decimal text (an identifier written as a number).
inline std::optional<std::string> text(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  return std::nullopt;
}

/// The bytes a value takes in its file.
inline size_t writtenSize(const nlohmann::json& v) {
  return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size();
}

/// What a record held that this version does not read: unknown members (written back as
/// they were) and values of known fields it could not read (written back in place of the
/// field for as long as the field keeps the value it was given instead). Both share one
/// budget of kMaxKeptBytes; what does not fit is dropped.
class Kept {
public:
  /// Takes the members of `unknown` that fit, smallest keys first.
  void addUnknown(const nlohmann::json& unknown) {
    if (!unknown.is_object()) return;
    for (auto it = unknown.begin(); it != unknown.end(); ++it)
      if (fits(it.key(), *it)) unknown_[it.key()] = *it;
  }
  /// A known field whose value `raw` could not be read and was taken as `taken` (null: absent).
  void addUnread(const std::string& key, const nlohmann::json& raw, nlohmann::json taken) {
    if (fits(key, raw)) unread_[key] = {{"raw", raw}, {"taken", std::move(taken)}};
  }
  /// The record as written: the known fields in `fields`, the unknown members beside them, and
  /// each unreadable value back where its field still holds what it was taken as.
  nlohmann::json write(nlohmann::json fields) const {
    for (auto it = unknown_.begin(); it != unknown_.end(); ++it)
      if (!fields.contains(it.key())) fields[it.key()] = *it;
    for (auto it = unread_.begin(); it != unread_.end(); ++it) {
      const auto now = fields.find(it.key());
      const nlohmann::json& taken = it->at("taken");
      if (now == fields.end() ? taken.is_null() : *now == taken) fields[it.key()] = it->at("raw");
    }
    return fields;
  }
  const nlohmann::json& unknown() const { return unknown_; }

private:
  bool fits(const std::string& key, const nlohmann::json& v) {
    const size_t size = key.size() + writtenSize(v);
    if (size > kMaxKeptBytes - used_) return false;
    used_ += size;
    return true;
  }
  nlohmann::json unknown_ = nlohmann::json::object();
  nlohmann::json unread_ = nlohmann::json::object();
  size_t used_ = 0;
};

}  // namespace plumora::record
