// The player's records in the documents directory, written atomically (off the frame when
// the game has turned background writes on).
#pragma once

#include "engine/files.h"
#include "model/record_store.h"

namespace plumora {

class FileRecordStore final : public RecordStore {
public:
  explicit FileRecordStore(const eng::Files& files) : files_(files) {}
  std::optional<nlohmann::json> read(const std::string& name) const override { return files_.readJson(name); }
  bool write(const std::string& name, const nlohmann::json& record) const override {
    return files_.writeRecord(name, record);
  }

private:
  const eng::Files& files_;
};

}  // namespace plumora
