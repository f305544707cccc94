/*
 * Reads published return and hit rates into a map keyed by machine name and line count, and
 * formats one such pair as text. Parsing is tolerant: an entry that does not fit is skipped and
 * the others are kept, so a lookup yields either a complete pair or nothing.
 */
#include "slots/certification.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/files.h"

namespace plumora {
namespace {

std::optional<double> share(const nlohmann::json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  // Values are ratios, so 1 means 100 % and the upper limit of 100 means 10,000 %.
  if (!std::isfinite(v) || v < 0 || v > 100) return std::nullopt;
  return v;
}

std::optional<int> lineCount(const std::string& key) {
  // Three digits at most keep the sum below 1000, so it cannot overflow.
  if (key.empty() || key.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  // "20" and "020" both give 20, while "0" gives nothing.
  return n >= 1 ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

Certification Certification::fromJson(const nlohmann::json& j) {
  Certification c;
  if (!j.is_object()) return c;
  // A negative or fractional count leaves `spins_` at 0 without rejecting the figures.
  if (auto s = j.find("spins"); s != j.end() && s->is_number_unsigned()) c.spins_ = s->get<uint64_t>();
  auto machines = j.find("machines");
  if (machines == j.end() || !machines->is_object()) return c;
  for (auto m = machines->begin(); m != machines->end(); ++m) {
    if (!m->is_object()) continue;
    for (auto l = m->begin(); l != m->end(); ++l) {
      const auto lines = lineCount(l.key());
      if (!lines || !l->is_object()) continue;
      const auto rtp = share(*l, "rtp");
      const auto hitRate = share(*l, "hitRate");
      if (rtp && hitRate) c.figures_[{m.key(), *lines}] = CertifiedFigures{*rtp, *hitRate};
    }
  }
  return c;
}

Certification Certification::load(const eng::Files& files) {
  auto j = files.readJson(kFile, eng::BaseDir::resources);
  return j ? fromJson(*j) : Certification{};
}

std::optional<CertifiedFigures> Certification::find(const std::string& machine, int lines) const {
  // Only the exact line count matches; there is no fallback to a neighbouring one.
  auto it = figures_.find({machine, lines});
  if (it == figures_.end()) return std::nullopt;
  return it->second;
}

std::string certificationLine(const CertifiedFigures& figures, int lines) {
  char text[160];
  std::snprintf(text, sizeof text, "RETURN TO PLAYER %.1f%%   HIT RATE %.1f%%   AT %d %s", 100 * figures.rtp,
                100 * figures.hitRate, lines, lines == 1 ? "LINE" : "LINES");
  return text;
}

}  // namespace plumora
