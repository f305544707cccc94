// Autumn Adventures: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::autumnAdventures {
namespace {

const SetupData kSetup{
    "Autumn Adventures",      {100, 100, 100, 100, 100, 100, 100, 100, 10, 30, 38, 40}, &standardPays, 50, 33, 37,
    "'Furry Forest Friends'",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::autumnAdventures
