#include "engine/internal/sdl_context.h"

#include <mutex>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace eng::detail {

namespace {
// The only process-wide state of the engine: how many engines hold SDL.
std::mutex gMutex;
int gUsers = 0;
}  // namespace

SdlRef::SdlRef(bool video) : video_(video) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gUsers == 0) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();
  }
  ++gUsers;
  ok_ = true;
  // SDL counts subsystem initialisations itself.
  if (video_ && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) video_ = false;
}

SdlRef::~SdlRef() {
  if (!ok_) return;
  std::lock_guard<std::mutex> lock(gMutex);
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (--gUsers == 0) {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
}

}  // namespace eng::detail
