// What the fuzz targets share: the input as a file in a documents folder of their own,
// read back the way the game reads its records.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files.h"

namespace plumora::fuzz {

/// A documents folder made once per process (a fuzz run is one process).
inline const eng::Files& files() {
  static const eng::Files* f = [] {
    char tmpl[] = "/tmp/plumora-fuzz-XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    if (!dir) std::abort();
    return new eng::Files(dir, dir);
  }();
  return *f;
}

/// The bytes as the file `name`, parsed as the game parses a record.
inline std::optional<nlohmann::json> asRecord(const std::string& name, const uint8_t* data, size_t size) {
  const auto path = files().path(name);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return files().readJson(name);
}

}  // namespace plumora::fuzz
