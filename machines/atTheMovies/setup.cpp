// At the Movies: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::atTheMovies {
namespace {

// Pays of its own, counts 2/3/4/5.
const PayColumn kPays{{
    {0, 3, 15, 75},
    {0, 4, 20, 100},
    {0, 5, 25, 150},
    {0, 7, 30, 200},
    {0, 15, 50, 250},
    {2, 15, 75, 300},
    {3, 20, 100, 400},
    {5, 30, 150, 500},
    {7, 40, 200, 750},
    {1, 5, 20, 50},
    {15, 75, 350, 5000},
    {0, 0, 0, 0},
}};

const SetupData kSetup{
    "At the Movies", {100, 110, 120, 130, 120, 110, 100, 90, 10, 30, 40, 38}, &kPays, 30, 13, 17, "Winning Ticket",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::atTheMovies
