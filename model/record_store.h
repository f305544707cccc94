// Where the player's records are kept: whole JSON documents by file name. The
// game backs it with the documents directory (written atomically); tests may
// back it with memory.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace plumora {

class RecordStore {
public:
  virtual ~RecordStore() = default;
  /// The record, or nothing when it is missing or unreadable.
  virtual std::optional<nlohmann::json> read(const std::string& name) const = 0;
  /// Writes the record whole; false when it could not be written (the previous one stays).
  virtual bool write(const std::string& name, const nlohmann::json& record) const = 0;
};

}  // namespace plumora
