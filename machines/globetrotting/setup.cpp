// Globetrotting: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::globetrotting {
namespace {

const SetupData kSetup{
    "Globetrotting",         {100, 100, 100, 100, 100, 100, 100, 100, 10, 30, 28, 50}, &standardPays, 50, 19, 23,
    "'What's in the Case?'",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::globetrotting
