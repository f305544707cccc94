// Fruit Frenzy: weights, pays and limits.
#include "machines/machine_list.h"

namespace plumora::machines::fruitFrenzy {
namespace {

const SetupData kSetup{
    "Fruit Frenzy",
    {100, 100, 100, 100, 100, 100, 100, 100, 10, 30, 35, 40},
    &standardPays,
    50,
    28,
    34,
    "'Find the Forbidden Fruit'",
};

}  // namespace

const SetupData& setup() { return kSetup; }

}  // namespace plumora::machines::fruitFrenzy
