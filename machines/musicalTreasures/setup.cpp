// Musical Treasures: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::musicalTreasures {
namespace {

// Pays of its own, counts 2/3/4/5.
const PayColumn kPays{{
    {0, 3, 15, 80},
    {0, 4, 20, 100},
    {0, 5, 25, 125},
    {0, 7, 30, 150},
    {0, 15, 50, 200},
    {2, 15, 75, 250},
    {3, 20, 100, 350},
    {5, 30, 150, 500},
    {7, 40, 200, 750},
    {1, 5, 20, 50},
    {10, 50, 250, 1000},
    {0, 0, 0, 0},
}};

const SetupData kSetup{
    "Musical Treasures", {80, 90, 100, 110, 100, 90, 80, 70, 10, 30, 20, 50}, &kPays, 45, 15, 19, "Guitar",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::musicalTreasures
