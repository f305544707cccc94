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

/// A folder made once per process (a fuzz run is one process), in memory where the system
/// has such a folder: records are written with fsync, which on a disk would set the pace.
inline std::string scratchDir() {
  static const std::string dir = [] {
    std::string tmpl =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm/plumora-fuzz-XXXXXX" : "/tmp/plumora-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    return tmpl;
  }();
  return dir;
}

/// A documents folder made once per process.
inline eng::Files& files() {
  static eng::Files* f = [] {
    const std::string dir = scratchDir();
    return new eng::Files(dir, dir);
  }();
  return *f;
}

/// The bytes as the file `name` in the documents folder; returns its path.
inline std::filesystem::path asFile(const std::string& name, const uint8_t* data, size_t size) {
  const auto path = files().path(name);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

/// The bytes as the file `name`, parsed as the game parses a record.
inline std::optional<nlohmann::json> asRecord(const std::string& name, const uint8_t* data, size_t size) {
  asFile(name, data, size);
  return files().readJson(name);
}

}  // namespace plumora::fuzz
