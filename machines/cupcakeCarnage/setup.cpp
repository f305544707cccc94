// Cupcake Carnage: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::cupcakeCarnage {
namespace {

const SetupData kSetup{
    "Cupcake Carnage", {3500, 3000, 2500, 2000, 1500, 1000, 800, 600, 500, 600, 500, 600}, &standardPays, 15, 9, 12,
    "Cupcake Carnage",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::cupcakeCarnage
