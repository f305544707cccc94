/*
 * Lets tests run the engine headless and write, read and draw pictures directly. TestEngine
 * combines a temporary documents folder, an engine and a driver. writePng() and readPicture()
 * exchange Pixels, which hold one ARGB value per pixel without row padding. RawPictureFrame draws
 * a picture with plain SDL calls on the display's own renderer, bypassing the engine's display
 * objects.
 */
#include "engine/testing.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/internal/sdl_context.h"

namespace eng::testing {

TempDir::TempDir(const std::string& prefix) {
  // mkdtemp replaces the six X's in place, so it needs a writable string, which then holds the
  // real path.
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary directory");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal instead of throwing, which in a destructor
  // would end the program.
  std::filesystem::remove_all(path_, ec);
}

EngineConfig headlessConfig(const std::string& docsDir, const std::string& resourceDir) {
  EngineConfig c;
  c.headless = true;
  c.documentsDir = docsDir;
  c.resourceDir = resourceDir;
  c.seed = 1;
  c.clockStart = 1443870000;  // 3 October 2015, 11:00 UTC
  c.screenshotDir = docsDir + "/screenshots";
  // Fixtures read the records straight from the folder while the game runs.
  c.backgroundWrites = false;
  return c;
}

// The engine takes the path of docs and the driver takes the engine, so the members must be
// initialised in this order.
TestEngine::TestEngine(const std::string& resourceDir)
    : docs("plumora-test"),
      engine(std::make_unique<Engine>(headlessConfig(docs.path(), resourceDir))),
      driver(*engine) {}

TestEngine::TestEngine(EngineConfig cfg)
    : docs("plumora-test"),
      engine(std::make_unique<Engine>([&] {
        // A folder set by the caller is kept; the temporary one only fills the gap.
        if (cfg.documentsDir.empty()) cfg.documentsDir = docs.path();
        return cfg;
      }())),
      driver(*engine) {}

bool writePng(const std::string& path, const Pixels& p) {
  // The pixel count must match exactly, because the copy below reads width * height values without
  // further checks.
  if (p.width <= 0 || p.height <= 0 || p.argb.size() != size_t(p.width) * size_t(p.height)) return false;
  detail::SdlRef sdl(false);
  std::error_code ec;
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  // Copied row by row, because a surface's pitch may be larger than width * 4.
  for (int y = 0; y < p.height; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch, &p.argb[size_t(y) * p.width],
                size_t(p.width) * 4);
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

std::optional<Pixels> readPicture(const std::string& path) {
  detail::SdlRef sdl(false);
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return std::nullopt;
  // Conversion gives one 32-bit value per pixel whatever the file's format, which the copy below
  // counts on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return std::nullopt;
  Pixels p;
  p.width = s->w;
  p.height = s->h;
  p.argb.resize(size_t(s->w) * size_t(s->h));
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&p.argb[size_t(y) * s->w], static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                size_t(s->w) * 4);
  SDL_FreeSurface(s);
  return p;
}

struct RawPictureFrame::Impl {
  SDL_Renderer* r = nullptr;
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
};

RawPictureFrame::RawPictureFrame(Display& d, const std::string& file) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.r = static_cast<SDL_Renderer*>(d.sdlRenderer());
  // Each early return leaves tex null, so loaded() answers false.
  if (!m.r) return;
  // The same steps as the display's picture cache, so both sides copy the same texture.
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!conv) return;
  m.tex = SDL_CreateTextureFromSurface(m.r, conv);
  m.w = conv->w;
  m.h = conv->h;
  SDL_FreeSurface(conv);
  if (m.tex) SDL_SetTextureBlendMode(m.tex, SDL_BLENDMODE_BLEND);
}

RawPictureFrame::~RawPictureFrame() {
  // The texture belongs to the display's renderer, so this object must be destroyed before that
  // renderer is.
  if (impl_->tex) SDL_DestroyTexture(impl_->tex);
}

bool RawPictureFrame::loaded() const { return impl_->tex != nullptr; }

void RawPictureFrame::draw(const std::vector<PixelPos>& topLeft) {
  Impl& m = *impl_;
  if (!m.r) return;
  SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m.r, 0, 0, 0, 255);
  SDL_RenderClear(m.r);
  if (m.tex)
    for (const PixelPos& p : topLeft) {
      const SDL_Rect dst{p.x, p.y, m.w, m.h};
      SDL_RenderCopy(m.r, m.tex, nullptr, &dst);
    }
  // Carries out the queued drawing without presenting it, so the pixels can be read back from the
  // render target.
  SDL_RenderFlush(m.r);
}

}  // namespace eng::testing
