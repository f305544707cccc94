// The fourteen playable machines: each folder defines its setup numbers and theme choices.
#pragma once

#include "machines/setup_data.h"
#include "machines/theme.h"

namespace plumora::machines {

namespace cupcakeCarnage {
const SetupData& setup();
ThemeChoice theme();
}  // namespace cupcakeCarnage
namespace onTheFarm {
const SetupData& setup();
ThemeChoice theme();
}  // namespace onTheFarm
namespace summerBreeze {
const SetupData& setup();
ThemeChoice theme();
}  // namespace summerBreeze
namespace theHorror {
const SetupData& setup();
ThemeChoice theme();
}  // namespace theHorror
namespace doggyDreams {
const SetupData& setup();
ThemeChoice theme();
}  // namespace doggyDreams
namespace atTheMovies {
const SetupData& setup();
ThemeChoice theme();
}  // namespace atTheMovies
namespace pharaohsFortune {
const SetupData& setup();
ThemeChoice theme();
}  // namespace pharaohsFortune
namespace musicalTreasures {
const SetupData& setup();
ThemeChoice theme();
}  // namespace musicalTreasures
namespace jungleJapes {
const SetupData& setup();
ThemeChoice theme();
}  // namespace jungleJapes
namespace globetrotting {
const SetupData& setup();
ThemeChoice theme();
}  // namespace globetrotting
namespace itsACatsLife {
const SetupData& setup();
ThemeChoice theme();
}  // namespace itsACatsLife
namespace culinaryCreations {
const SetupData& setup();
ThemeChoice theme();
}  // namespace culinaryCreations
namespace fruitFrenzy {
const SetupData& setup();
ThemeChoice theme();
}  // namespace fruitFrenzy
namespace autumnAdventures {
const SetupData& setup();
ThemeChoice theme();
}  // namespace autumnAdventures

}  // namespace plumora::machines
