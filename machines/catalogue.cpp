#include "machines/catalogue.h"

namespace plumora::machines {
namespace {

struct Row {
  const char* name;
  int level;
  int order;
  std::int64_t jackpotFrom, jackpotTo;  // multiples of base
  std::int64_t minimumJackpotBet;
  bool filesOnServer;
};

// theHorror sits 14th in `order` but 4th in the list; only the list position orders the lobby.
constexpr Row kRows[] = {
    {"cupcakeCarnage", 1, 1, 1, 100, 100000, false},     {"onTheFarm", 3, 2, 1, 100, 150000, false},
    {"summerBreeze", 5, 3, 1, 100, 250000, true},        {"theHorror", 1, 14, 1, 100, 250000, true},
    {"doggyDreams", 8, 4, 1, 100, 250000, true},         {"atTheMovies", 12, 5, 10, 1000, 500000, true},
    {"pharaohsFortune", 15, 6, 10, 1000, 500000, true},  {"musicalTreasures", 20, 7, 10, 1000, 500000, true},
    {"jungleJapes", 25, 8, 10, 1000, 500000, true},      {"globetrotting", 30, 9, 100, 10000, 1000000, true},
    {"itsACatsLife", 36, 10, 100, 10000, 1000000, true}, {"culinaryCreations", 41, 11, 100, 10000, 1000000, true},
    {"fruitFrenzy", 47, 12, 100, 10000, 1000000, true},  {"autumnAdventures", 60, 13, 100, 10000, 1000000, true},
};

}  // namespace

std::vector<CatalogueEntry> catalogue(std::int64_t base) {
  std::vector<CatalogueEntry> list;
  int id = 0;
  for (const Row& row : kRows) {
    CatalogueEntry e;
    e.id = ++id;
    e.level = row.level;
    e.name = row.name;
    e.order = row.order;
    e.jackpotRange = std::pair{row.jackpotFrom * base, row.jackpotTo * base};
    e.minimumJackpotBet = row.minimumJackpotBet;
    e.filesOnServer = row.filesOnServer;
    list.push_back(std::move(e));
  }
  CatalogueEntry soon;
  soon.id = ++id;
  soon.level = 100000;
  soon.name = "comingSoon";
  list.push_back(std::move(soon));
  return list;
}

const CatalogueEntry* findByName(const std::vector<CatalogueEntry>& machines, std::string_view name) {
  for (const auto& e : machines)
    if (e.name == name) return &e;
  return nullptr;
}

const CatalogueEntry* findById(const std::vector<CatalogueEntry>& machines, int id) {
  if (id < 1 || id > static_cast<int>(machines.size())) return nullptr;
  return &machines[id - 1];
}

}  // namespace plumora::machines
