// Small fixtures of the shell tests: scratch directories, sound files and a
// pinned local time zone.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace plumora::testing {

class ScratchDir {
public:
  explicit ScratchDir(const char* prefix = "plumora-shell") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    for (auto& p : std::filesystem::recursive_directory_iterator(path_, ec))
      std::filesystem::permissions(p.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

/// A mono 16-bit WAV of `ms` milliseconds. SDL recognises the format by its content, so the
/// same bytes also serve under an ".mp3" name.
inline void writeWav(const std::filesystem::path& p, double ms, int rate = 32000) {
  std::filesystem::create_directories(p.parent_path());
  const uint32_t samples = static_cast<uint32_t>(rate * ms / 1000.0);
  const uint32_t dataBytes = samples * 2;
  std::ofstream f(p, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  u32(36 + dataBytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(dataBytes);
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(int16_t(800 * std::sin(i * 0.05))));
}

/// The sounds the shell plays, in a resource directory of their own.
inline void writeShellSounds(const std::filesystem::path& res) {
  writeWav(res / "blip.wav", 120);
  writeWav(res / "sfx/slot-press.wav", 120);
  writeWav(res / "sfx/ambience.mp3", 4000);
}

/// Local time is UTC while it lives.
class UtcZone {
public:
  UtcZone() {
    if (const char* tz = std::getenv("TZ")) old_ = tz, had_ = true;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  ~UtcZone() {
    if (had_)
      ::setenv("TZ", old_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

private:
  std::string old_;
  bool had_ = false;
};

/// Seconds since the epoch of a UTC date and time.
inline int64_t utc(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<int64_t>(::timegm(&tm));
}

}  // namespace plumora::testing
