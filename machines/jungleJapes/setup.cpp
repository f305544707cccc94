// Jungle Japes: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::jungleJapes {
namespace {

// Pays of its own, counts 2/3/4/5.
const PayColumn kPays{{
    {0, 3, 15, 80},
    {0, 4, 20, 100},
    {0, 5, 25, 125},
    {0, 7, 30, 150},
    {0, 15, 50, 200},
    {3, 20, 100, 250},
    {3, 40, 150, 350},
    {5, 40, 200, 500},
    {7, 40, 200, 750},
    {1, 5, 20, 50},
    {10, 50, 250, 1000},
    {0, 0, 0, 0},
}};

const SetupData kSetup{
    "Jungle Japes", {120, 100, 80, 70, 60, 130, 110, 80, 10, 30, 22, 25}, &kPays, 50, 17, 20, "Find the Monkey's Mates",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::jungleJapes
