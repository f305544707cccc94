// What a certification run of the simulator published for each machine and line
// count ("certification.json" in the resources, written by `plumora-sim certify`).
// The pay table's footer shows these figures; with no file, or no entry for the
// machine and lines, it shows none.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {
class Files;
}

namespace plumora {

struct CertifiedFigures {
  double rtp = 0;      ///< return to player, 0.951 = 95.1 %
  double hitRate = 0;  ///< share of paid spins that win something
};

class Certification {
public:
  static constexpr const char* kFile = "certification.json";

  /// `{"spins": N, "seed": n, "machines": {name: {"<lines>": {"rtp": .., "hitRate": .., ..}}}}`.
  /// Entries without a finite `rtp` and `hitRate` in 0 .. 100 are left out; a file of another
  /// shape gives none.
  static Certification fromJson(const nlohmann::json& j);
  /// The resources' file; none when it is missing or unreadable.
  static Certification load(const eng::Files& files);

  std::optional<CertifiedFigures> find(const std::string& machine, int lines) const;
  uint64_t spins() const { return spins_; }
  bool empty() const { return figures_.empty(); }

private:
  std::map<std::pair<std::string, int>, CertifiedFigures> figures_;
  uint64_t spins_ = 0;
};

/// "RETURN TO PLAYER 95.1%   HIT RATE 31.0%   AT 20 LINES".
std::string certificationLine(const CertifiedFigures& figures, int lines);

}  // namespace plumora
