// The Horror!: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::theHorror {
namespace {

const SetupData kSetup{
    "The Horror!",
    {100, 100, 100, 100, 100, 100, 100, 100, 10, 30, 35, 40},
    &standardPays,
    50,
    10,
    37,
    "'What's Under the Chef's Hat?'",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::theHorror
