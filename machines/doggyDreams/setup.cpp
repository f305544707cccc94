// Doggy Dreams: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::doggyDreams {
namespace {

// Pays of its own, counts 2/3/4/5.
const PayColumn kPays{{
    {0, 3, 15, 100},
    {0, 4, 20, 150},
    {0, 5, 25, 200},
    {0, 7, 30, 250},
    {0, 15, 50, 300},
    {2, 15, 75, 400},
    {3, 20, 100, 500},
    {5, 30, 150, 750},
    {7, 40, 200, 1000},
    {1, 5, 20, 50},
    {10, 50, 250, 10000},
    {0, 0, 0, 0},
}};

const SetupData kSetup{
    "Doggy Dreams", {100, 100, 100, 100, 100, 100, 100, 100, 10, 50, 30, 40}, &kPays, 25, 12, 16, "Give the Dog a Bone",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::doggyDreams
