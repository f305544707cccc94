// It's a Cat's Life: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::itsACatsLife {
namespace {

// Pays of its own, counts 2/3/4/5.
const PayColumn kPays{{
    {0, 5, 15, 80},
    {0, 7, 20, 100},
    {0, 8, 25, 125},
    {0, 10, 30, 150},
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
    "It's a Cat's Life", {100, 100, 100, 90, 80, 70, 60, 50, 10, 30, 28, 30}, &kPays, 50, 22, 26, "'Scaredy Cat'",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::itsACatsLife
