// Records kept in memory, counting reads and writes; a test may make every write fail.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "model/record_store.h"

namespace plumora {

class MemoryStore final : public RecordStore {
public:
  std::optional<nlohmann::json> read(const std::string& name) const override {
    ++reads;
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool write(const std::string& name, const nlohmann::json& record) const override {
    ++writes;
    if (failWrites) return false;
    files[name] = record;
    return true;
  }
  mutable std::map<std::string, nlohmann::json> files;
  mutable int reads = 0, writes = 0;
  bool failWrites = false;
};

}  // namespace plumora
