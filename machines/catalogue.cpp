/*
 * Expands the playable-machine list into a constant table, then turns its rows into catalogue
 * records for a given base, with the coming-soon card added last. The lookups search whatever list
 * the caller passes in and return pointers into it, so that list must outlive them and stay
 * unmodified.
 */
#include "machines/catalogue.h"

#include "machines/machine_table.h"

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
#define PLUMORA_ROW(name, level, order, from, to, minimumBet, onServer) \
  Row{#name, level, order, from, to, minimumBet, onServer},
// Row order decides the ids, so moving a machine in the list renumbers those after it.
constexpr Row kRows[] = {PLUMORA_PLAYABLE_MACHINES(PLUMORA_ROW)};
#undef PLUMORA_ROW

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
    // A row's 5 with a base of 1000 becomes 500000 / 100 = 5000 coins.
    e.jackpotRange = std::pair{row.jackpotFrom * base, row.jackpotTo * base};
    e.minimumJackpotBet = row.minimumJackpotBet;
    e.filesOnServer = row.filesOnServer;
    list.push_back(std::move(e));
  }
  CatalogueEntry soon;
  soon.id = ++id;
  soon.level = kComingSoonLevel;
  soon.name = kComingSoonName;
  list.push_back(std::move(soon));
  return list;
}

const CatalogueEntry* findByName(const std::vector<CatalogueEntry>& machines, std::string_view name) {
  for (const auto& e : machines)
    if (e.name == name) return &e;
  return nullptr;
}

const CatalogueEntry* findById(const std::vector<CatalogueEntry>& machines, int id) {
  // Relies on catalogue()'s order: id 15 reads index 14, so a sorted or filtered list would give
  // the wrong entry.
  if (id < 1 || id > static_cast<int>(machines.size())) return nullptr;
  return &machines[id - 1];
}

}  // namespace plumora::machines
