// plumora-sim as the designers run it: eval's JSON for given grids, run's figures
// and their reproducibility, and sampled line returns against the exact ones.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "machines/records.h"
#include "slots/rules/exact_return.h"

#ifndef PLUMORA_SIM_BIN
#error "tests/sim needs the plumora-sim target"
#endif

namespace {

struct Output {
  int status;
  std::string text;
};

Output sim(const std::string& arguments, bool withErrors = false) {
  const std::string command = std::string(PLUMORA_SIM_BIN) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string text;
  std::array<char, 4096> buffer;
  while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) text.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

nlohmann::json simJson(const std::string& arguments) {
  const Output out = sim(arguments);
  EXPECT_EQ(out.status, 0) << arguments;
  return nlohmann::json::parse(out.text);
}

// Reel 2 shares nothing with reel 1; the middle row (line 1) is replaced.
std::string grid(const std::string& middle) {
  // Cells reel by reel, rows top to bottom: "top,middle,bottom" per reel.
  const std::array<std::string, 5> top{"1", "4", "7", "1", "4"}, bottom{"3", "6", "9", "3", "6"};
  std::array<std::string, 5> mid{"2", "5", "8", "2", "5"};
  std::size_t pos = 0, r = 0;
  while (r < 5 && pos <= middle.size()) {
    const std::size_t comma = middle.find(',', pos);
    mid[r++] = middle.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  std::string out;
  for (int i = 0; i < 5; ++i) out += (i ? "," : "") + top[i] + "," + mid[i] + "," + bottom[i];
  return "\"" + out + "\"";
}

TEST(SimEval, FiveWildsOnLineOne) {
  const auto doc = simJson("eval --machine cupcakeCarnage --lines 1 --bet 500 --grid " + grid("11,11,11,11,11"));
  ASSERT_EQ(doc["wins"].size(), 1u);
  const auto& win = doc["wins"][0];
  EXPECT_EQ(win["line"], 1);
  EXPECT_EQ(win["type"], "coins");
  EXPECT_EQ(win["amount"], 500000);
  EXPECT_EQ(win["cells"], nlohmann::json::parse("[[1,2],[2,2],[3,2],[4,2],[5,2]]"));
  EXPECT_EQ(doc["winnings"], 500000);
  EXPECT_EQ(doc["freespins"], 0);
  EXPECT_EQ(doc["bonus"], false);
}

TEST(SimEval, ScattersAndTheBonusTrigger) {
  const auto spins = simJson("eval --machine theHorror --lines 1 --bet 1000 --grid " + grid("11,10,10"));
  ASSERT_EQ(spins["wins"].size(), 1u);
  EXPECT_EQ(spins["wins"][0]["type"], "free spins");
  EXPECT_EQ(spins["wins"][0]["amount"], 5);
  EXPECT_EQ(spins["freespins"], 5);
  EXPECT_EQ(spins["winnings"], 0);

  // Three bonus symbols on reel 3 with five wilds on the middle row: the bonus, no line pays.
  const auto bonus = simJson(
      "eval --machine theHorror --lines 50 --bet 1000 --grid "
      "\"11,11,11,11,11,11,12,12,12,11,11,11,11,11,11\"");
  EXPECT_EQ(bonus["bonus"], true);
  EXPECT_TRUE(bonus["wins"].empty());
  EXPECT_EQ(bonus["winnings"], 0);
}

TEST(SimRun, FiguresAreConsistentAndReproducible) {
  const std::string args = "run --machine summerBreeze --spins 20000 --seed 9 --threads 3 --json";
  const auto first = simJson(args), second = simJson(args);
  EXPECT_EQ(first["machines"], second["machines"]);
  const auto& m = first["machines"][0];
  EXPECT_EQ(m["machine"], "summerBreeze");
  EXPECT_EQ(m["lines"], 25);
  EXPECT_EQ(m["bet"], 1000);
  EXPECT_EQ(m["spins"], 20000);
  EXPECT_DOUBLE_EQ(m["staked"].get<double>(), 20000.0 * 25 * 1000);
  const double rtp = m["rtp"];
  EXPECT_NEAR(rtp, m["won"].get<double>() / m["staked"].get<double>(), 1e-12);
  EXPECT_NEAR(rtp, m["rtp_lines"].get<double>() + m["rtp_free_spins"].get<double>() + m["rtp_bonus"].get<double>(),
              1e-12);
  EXPECT_LT(m["rtp_ci95"][0].get<double>(), rtp);
  EXPECT_GT(m["rtp_ci95"][1].get<double>(), rtp);
  for (const char* key : {"hit_rate", "free_spin_rate", "bonus_rate", "sd", "max_win"})
    EXPECT_GT(m[key].get<double>(), 0) << key;
  EXPECT_GT(first["spins_per_second"].get<double>(), 0);
  EXPECT_TRUE(first.contains("seconds"));

  const auto otherSeed = simJson("run --machine summerBreeze --spins 20000 --seed 10 --threads 3 --json");
  EXPECT_NE(otherSeed["machines"][0]["won"], m["won"]);
}

// With every cell drawn independently the sampled line return and free spins per spin
// must agree with the exact figures for independent cells.
TEST(SimRun, PlainDrawAgreesWithTheExactFigures) {
  for (const char* machine : {"cupcakeCarnage", "theHorror"}) {
    SCOPED_TRACE(machine);
    const auto run = simJson(std::string("run --plain --machine ") + machine + " --spins 600000 --threads 4 --json");
    const auto exact = simJson(std::string("exact --plain --json --machine ") + machine);
    const auto& r = run["machines"][0];
    const auto& e = exact["machines"][0];
    EXPECT_EQ(r["lines"], e["lines"]);
    const auto within = [](const nlohmann::json& ci, double value, double sampled) {
      const double se = (ci[1].get<double>() - ci[0].get<double>()) / (2 * 1.96);
      EXPECT_NEAR(sampled, value, 5 * se);
    };
    within(r["line_rtp_ci95"], e["line_rtp"], r["line_rtp"]);
    within(r["free_spins_per_spin_ci95"], e["free_spins_per_spin"], r["free_spins_per_spin"]);
  }
}

// certify's figures: one record per line count the machine offers, the same whatever the
// thread count, and (drawing every cell independently) agreeing with the exact figures.
TEST(SimCertify, EveryLineCountAgreesWithTheExactFigures) {
  const std::string args = "certify --plain --machine cupcakeCarnage --spins 300000 --seed 3 --json";
  const auto doc = simJson(args + " --threads 3");
  EXPECT_EQ(doc, simJson(args + " --threads 1"));
  EXPECT_EQ(doc["spins"], 300000);
  EXPECT_EQ(doc["seed"], 3);
  ASSERT_EQ(doc["machines"].size(), 1u);
  const auto& machine = doc["machines"]["cupcakeCarnage"];
  ASSERT_EQ(machine.size(), 15u);
  const double n = 300000;
  for (int lines = 1; lines <= 15; ++lines) {
    SCOPED_TRACE(lines);
    const auto& c = machine[std::to_string(lines)];
    const auto exact =
        simJson("exact --plain --json --machine cupcakeCarnage --lines " + std::to_string(lines))["machines"][0];
    EXPECT_LE(c["rtpLow"].get<double>(), exact["rtp"].get<double>());
    EXPECT_GE(c["rtpHigh"].get<double>(), exact["rtp"].get<double>());
    const double p = exact["bonus_rate"];
    EXPECT_NEAR(c["bonusRate"].get<double>(), p, 2.576 * std::sqrt(p * (1 - p) / n));
    // A free-spin award needs a paying scatter line, so it is no likelier than one per line.
    EXPECT_GT(c["freeSpinRate"].get<double>(), 0);
    EXPECT_LE(c["freeSpinRate"].get<double>(), exact["free_spins_per_spin"].get<double>() * 1.5);
    EXPECT_GT(c["hitRate"].get<double>(), c["freeSpinRate"].get<double>());
    EXPECT_GT(c["volatility"].get<double>(), 0);
    const auto& pct = c["percentiles"];
    EXPECT_EQ(pct.size(), 4u);
    EXPECT_LE(pct["50"].get<double>(), pct["90"].get<double>());
    EXPECT_LE(pct["90"].get<double>(), pct["99"].get<double>());
    EXPECT_LE(pct["99"].get<double>(), pct["99.9"].get<double>());
  }
  // More lines, more hits.
  EXPECT_GT(machine["15"]["hitRate"].get<double>(), machine["1"]["hitRate"].get<double>());

  // The reel draw on its own: the file layout, and the table the designers read.
  const auto reels = simJson("certify --machine theHorror --lines 50 --spins 100000 --json");
  EXPECT_TRUE(reels["machines"]["theHorror"].contains("50"));
  EXPECT_EQ(reels["machines"]["theHorror"].size(), 1u);
  const Output table = sim("certify --machine theHorror --lines 50 --spins 100000");
  ASSERT_EQ(table.status, 0);
  EXPECT_NE(table.text.find("RTP 99% interval"), std::string::npos);
  EXPECT_NE(table.text.find("theHorror"), std::string::npos);
}

TEST(SimExact, AllMachinesWithNineSignificantDigits) {
  const Output out = sim("exact --all");
  ASSERT_EQ(out.status, 0);
  EXPECT_NE(out.text.find("autumnAdventures"), std::string::npos);
  const auto doc = simJson("exact --all --json");
  ASSERT_EQ(doc["machines"].size(), 14u);
  for (const auto& m : doc["machines"]) {
    EXPECT_GT(m["line_rtp"].get<double>(), 0.1);
    EXPECT_GT(m["free_spins_per_spin"].get<double>(), 0);
  }
}

// The exact figures of each draw against a seeded certify run of that draw: the return within
// the run's 99 % interval, the rates within 3.3 binomial standard errors (there are three of
// them per case), and the other draw's return outside the interval (so the run tells the two
// draws apart). Machines with either reel delay.
TEST(SimExact, AgreesWithCertifyOnBothDraws) {
  struct Case {
    const char* machine;
    int lines;
    bool plain;
  };
  constexpr double kSpins = 3'000'000;
  for (const Case& c : {Case{"theHorror", 50, false}, Case{"theHorror", 1, false}, Case{"fruitFrenzy", 20, false},
                        Case{"cupcakeCarnage", 15, true}, Case{"onTheFarm", 13, false}, Case{"onTheFarm", 1, true}}) {
    const std::string pair = std::string(" --machine ") + c.machine + " --lines " + std::to_string(c.lines);
    SCOPED_TRACE(pair + (c.plain ? " --plain" : ""));
    const auto run = simJson("certify --json --spins 3000000 --seed 1 --threads 4" + pair +
                             (c.plain ? " --plain" : ""))["machines"][c.machine][std::to_string(c.lines)];
    const auto exact = simJson("exact --json" + pair + (c.plain ? " --plain" : ""))["machines"][0];
    const auto other = simJson("exact --json" + pair + (c.plain ? "" : " --plain"))["machines"][0];
    const double low = run["rtpLow"], high = run["rtpHigh"];
    EXPECT_LE(low, exact["rtp"].get<double>());
    EXPECT_GE(high, exact["rtp"].get<double>());
    const double otherRtp = other["rtp"];
    EXPECT_TRUE(otherRtp < low || otherRtp > high) << otherRtp;
    for (const auto& [sampled, figure] : {std::pair{"hitRate", "hit_rate"}, std::pair{"freeSpinRate", "free_spin_rate"},
                                          std::pair{"bonusRate", "bonus_rate"}}) {
      const double p = exact[figure];
      EXPECT_NEAR(run[sampled].get<double>(), p, 3.29 * std::sqrt(p * (1 - p) / kSpins)) << figure;
    }
  }
}

// Independent cells are the window computation's simplest case: it must give what the
// cell-by-cell enumeration gives.
TEST(SimExact, PlainWindowsMatchTheCellByCellFigures) {
  const auto doc = simJson("exact --all --plain --json");
  ASSERT_EQ(doc["machines"].size(), 14u);
  for (const auto& m : doc["machines"]) {
    const std::string name = m["machine"];
    SCOPED_TRACE(name);
    const auto cells = plumora::rules::exactReturn(plumora::machines::setupFor(name), m["lines"].get<int>());
    EXPECT_NEAR(m["line_rtp"].get<double>(), static_cast<double>(cells.lineRtp), 1e-12);
    EXPECT_NEAR(m["free_spins_per_spin"].get<double>(), static_cast<double>(cells.freeSpinsPerSpin), 1e-12);
    EXPECT_NEAR(m["bonus_rate"].get<double>(), static_cast<double>(cells.bonusRate), 1e-12);
    EXPECT_NEAR(m["rtp"].get<double>(), static_cast<double>(cells.rtp), 1e-11);
    EXPECT_LT(m["free_spin_rate"].get<double>(), m["hit_rate"].get<double>());
  }
}

TEST(SimUsage, BadCommandLinesAreRefused) {
  for (const char* args :
       {"", "fly", "run --machine nowhere --spins 10", "run --all --spins 0",
        "run --machine cupcakeCarnage --spins 10 --lines 16",
        "eval --machine theHorror --lines 50 --bet 1000 --grid \"1,2,3\"",
        "eval --machine theHorror --grid \"1,2,3,4,5,6,7,8,9,10,11,12,13,1,2\"", "exact --machine theHorror --all",
        "exact --machine theHorror --every-draw", "certify --spins 0", "certify --machine theHorror --bet 5",
        "run --machine theHorror --spins 9 --out x", "run --machine theHorror --spins 9 --kernel fast"}) {
    const Output out = sim(args, true);
    EXPECT_EQ(out.status, 2) << args;
    EXPECT_NE(out.text.find("usage"), std::string::npos) << args;
  }
}

}  // namespace
