// On the Farm: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::onTheFarm {
namespace {

// Pays of its own, counts 2/3/4/5.
const PayColumn kPays{{
    {0, 4, 25, 150},
    {0, 5, 20, 200},
    {0, 8, 25, 250},
    {0, 10, 30, 350},
    {0, 15, 50, 500},
    {4, 20, 75, 600},
    {5, 25, 100, 750},
    {6, 30, 150, 1000},
    {7, 40, 200, 1250},
    {1, 5, 20, 100},
    {10, 50, 250, 5000},
    {0, 0, 0, 0},
}};

const SetupData kSetup{
    "On the Farm", {100, 90, 95, 90, 90, 85, 80, 80, 10, 30, 18, 40}, &kPays, 20, 10, 13, "Pick-a-Chicken",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::onTheFarm
