// The spin history's cost per spin: full records (every machine of the catalogue with
// its 200 spins of 15 lines, a few paying) take one more settled spin; prints the time
// of the settled spin with its history write handed to the store (the save record's
// write included), and the bytes of the history written each spin.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "machines/catalogue.h"
#include "model/player_model.h"
#include "model/spin_history.h"

namespace {

using Clock = std::chrono::steady_clock;

class CountingStore final : public plumora::RecordStore {
public:
  std::optional<nlohmann::json> read(const std::string&) const override { return std::nullopt; }
  bool write(const std::string& name, const nlohmann::json& record) const override {
    if (name.rfind("spinHistory.", 0) == 0) bytes = record.dump().size();
    return true;
  }
  mutable size_t bytes = 0;
};

}  // namespace

int main() {
  using namespace plumora;
  CountingStore store;
  int64_t now = 1443870000;
  PlayerModel model(store, [&now] { return now; });
  model.loadOrCreate([](int64_t base) {
    GameSave s = GameSave::create(NewPlayer{"d", "m", "US", 1443870000, "2015276", 1, base});
    s.coins = RecordRanges::kMaxCoins / 2;
    return s;
  });
  SpinHistory history(store, model);
  const auto machines = machines::catalogue(1000000);
  SpinOutcome outcome;
  outcome.coins = 3000;
  outcome.shown = {15, 5, 3, std::vector<int>(15, 7), {{1, 3000}, {7, 1200}}};
  for (const auto& m : machines)
    for (size_t i = 0; i < SpinHistoryRecord::kPerMachine; ++i) model.settleSpin({m.name, 1000, 15000}, outcome);

  std::vector<double> ms;
  for (int i = 0; i < 200; ++i) {
    const auto t0 = Clock::now();
    model.settleSpin({machines.front().name, 1000, 15000}, outcome);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("machines %zu, spins kept %zu, bytes per write %zu\n", machines.size(),
              machines.size() * SpinHistoryRecord::kPerMachine, store.bytes);
  std::printf("settled spin with the history: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", ms[ms.size() / 2],
              ms[ms.size() * 99 / 100], ms.back());
}
