// Pharaoh's Fortune: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::pharaohsFortune {
namespace {

const SetupData kSetup{
    "Pharaoh's Fortune", {100, 100, 100, 100, 100, 100, 120, 120, 10, 30, 45, 30}, &standardPays, 40, 14, 17,
    "Pharaoh's Fortune",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::pharaohsFortune
