// Culinary Creations: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::culinaryCreations {
namespace {

const SetupData kSetup{
    "Culinary Creations",
    {100, 100, 100, 100, 100, 100, 100, 100, 10, 30, 35, 40},
    &standardPays,
    50,
    25,
    30,
    "'What's Under the Chef's Hat?'",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::culinaryCreations
