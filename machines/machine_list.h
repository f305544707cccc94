// The fourteen playable machines: each folder defines its setup numbers and theme choices.
#pragma once

#include "machines/setup_data.h"
#include "machines/theme.h"

namespace plumora::machines {

namespace cupcakeCarnage { const SetupData& setup(); ThemeChoice theme(); }
namespace onTheFarm { const SetupData& setup(); ThemeChoice theme(); }
namespace summerBreeze { const SetupData& setup(); ThemeChoice theme(); }
namespace theHorror { const SetupData& setup(); ThemeChoice theme(); }
namespace doggyDreams { const SetupData& setup(); ThemeChoice theme(); }
namespace atTheMovies { const SetupData& setup(); ThemeChoice theme(); }
namespace pharaohsFortune { const SetupData& setup(); ThemeChoice theme(); }
namespace musicalTreasures { const SetupData& setup(); ThemeChoice theme(); }
namespace jungleJapes { const SetupData& setup(); ThemeChoice theme(); }
namespace globetrotting { const SetupData& setup(); ThemeChoice theme(); }
namespace itsACatsLife { const SetupData& setup(); ThemeChoice theme(); }
namespace culinaryCreations { const SetupData& setup(); ThemeChoice theme(); }
namespace fruitFrenzy { const SetupData& setup(); ThemeChoice theme(); }
namespace autumnAdventures { const SetupData& setup(); ThemeChoice theme(); }

}  // namespace plumora::machines
