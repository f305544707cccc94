// Summer Breeze: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::summerBreeze {
namespace {

const SetupData kSetup{
    "Summer Breeze", {100, 100, 100, 80, 80, 120, 110, 110, 10, 30, 22, 45}, &standardPays, 25, 11, 15, "Beach Balls",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::summerBreeze
