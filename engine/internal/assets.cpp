/*
 * Turns picture, mask and font files into decoded data, textures and laid-out text, and caches the
 * results. A picture request resolves its path, picks a file by screen density, takes pixels
 * decoded ahead by a worker thread or decodes them at once, and uploads them. Every texture
 * carries the generation it was made in; changing the renderer raises the counter, so stale
 * textures are rebuilt on next use instead of being destroyed through the wrong renderer. The
 * worker only decodes to surfaces and shares its queue and results under one mutex, while uploads
 * stay with the caller.
 */
#include "engine/internal/assets.h"
#include "engine/internal/text_layout.h"

#include "engine/picture_header.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <SDL_image.h>

#include "engine/screen_fit.h"

namespace eng::detail {

namespace {
bool readable(const std::string& f) { return !f.empty() && access(f.c_str(), R_OK) == 0; }

/// Loads a picture file converted to ARGB8888 (the renderer's own format: fast copies).
/// A PNG or JPEG that declares more pixels than the budget is never decoded; a file of the
/// documents directory (downloaded, so untrusted) must be one of the two.
SDL_Surface* loadArgb(const std::string& file, bool downloaded) {
  const auto declared = pictureSize(file);
  // When no size can be read from the header, a downloaded file is refused, while any other file
  // still goes on to the decoder.
  if (declared ? !withinPixelBudget(*declared) : downloaded) return nullptr;
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return nullptr;
  // May be null when the conversion fails; the raw surface is freed either way, and the caller
  // owns what is returned.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  return s;
}

/// One colour, the transparent middle of a frame or the solid middle of a panel (each grown
/// from the centre, kept when it is at least a quarter of the picture).
PictureShape shapeOf(SDL_Surface* s) {
  PictureShape sh;
  sh.pw = s->w;
  sh.ph = s->h;
  if (s->w <= 0 || s->h <= 0) return sh;
  SDL_LockSurface(s);
  auto px = [s](int x, int y) {
    // The pitch counts bytes, so the row is found on a byte pointer before the cast to 32-bit
    // pixels.
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
  };
  const uint32_t first = px(0, 0);
  bool uniform = true;
  for (int y = 0; y < s->h && uniform; ++y)
    for (int x = 0; x < s->w; ++x)
      if (px(x, y) != first) {
        uniform = false;
        break;
      }
  sh.uniform = uniform;
  sh.colour = first;
  // A middle whose alpha is all `a`, grown from the centre pixel along its row and column.
  const int cx = s->w / 2, cy = s->h / 2;
  const auto alphaIs = [&](int x, int y, uint32_t a) { return (px(x, y) >> 24) == a; };
  // Looks only along the centre row and column, so the rectangle can still hold other alphas off
  // those two lines; the full check below decides.
  const auto cross = [&](uint32_t a) {
    SDL_Rect r{cx, cy, 1, 1};
    while (r.x > 0 && alphaIs(r.x - 1, cy, a)) --r.x, ++r.w;
    while (r.x + r.w < s->w && alphaIs(r.x + r.w, cy, a)) ++r.w;
    while (r.y > 0 && alphaIs(cx, r.y - 1, a)) --r.y, ++r.h;
    while (r.y + r.h < s->h && alphaIs(cx, r.y + r.h, a)) ++r.h;
    return r;
  };
  const auto all = [&](const SDL_Rect& r, uint32_t a) {
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        if (!alphaIs(x, y, a)) return false;
    return true;
  };
  // Multiplied out to avoid a division: in a 100 × 80 picture, 50 × 40 gives 2000 * 4 = 8000 and
  // just passes, 49 × 40 does not.
  const auto bigEnough = [&](const SDL_Rect& r) { return r.w > 0 && r.h > 0 && r.w * r.h * 4 >= s->w * s->h; };
  const bool large = !uniform && s->w >= 64 && s->h >= 64;
  if (large && alphaIs(cx, cy, 0)) {
    const SDL_Rect r = cross(0);
    // A hole is taken whole or not at all; unlike the solid middle it is not narrowed.
    if (bigEnough(r) && all(r, 0)) sh.hole = r;
  }
  if (large && alphaIs(cx, cy, 0xFF)) {
    // A solid middle (a panel in its soft edge), narrowed until all of it is solid (a rounded
    // panel's corners).
    SDL_Rect r = cross(0xFF);
    // In a 200 × 200 picture whose centre lines are solid, the sides tried are 200, 174, 152, 132
    // and 114; the next, 98, covers less than a quarter and ends the search with no core.
    for (int step = 0; step < 8 && bigEnough(r); ++step) {
      if (all(r, 0xFF)) {
        sh.core = r;
        break;
      }
      // The added 1 keeps the rectangle shrinking even when a side is shorter than 16.
      const int dx = r.w / 16 + 1, dy = r.h / 16 + 1;
      r = {r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy};
    }
  }
  SDL_UnlockSurface(s);
  return sh;
}

bool allOpaque(SDL_Surface* s) {
  SDL_LockSurface(s);
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  return opaque;
}
}  // namespace

Assets::Assets(std::string resourceDir, std::string documentsDir, std::string temporaryDir)
    : resourceDir_(std::move(resourceDir)),
      documentsDir_(std::move(documentsDir)),
      temporaryDir_(std::move(temporaryDir)) {
  const std::string candidates[] = {
#ifdef PLUMORA_FALLBACK_FONT
      PLUMORA_FALLBACK_FONT,
#endif
      resourceDir_ + "/fonts/BebasNeue.ttf",
      resourceDir_ + "/fonts/BebasNeue.otf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf",
  };
  // The first readable candidate wins. If there is none, the name stays empty and font() has no
  // fallback to offer.
  for (const auto& c : candidates)
    if (readable(c)) {
      defaultFontFile_ = c;
      break;
    }
}

Assets::~Assets() {
  // The worker reads documentsDir_ through inDocuments(), so it must be joined before the members
  // are destroyed.
  stopPreloading();
  shutdown();
}

void Assets::setRenderer(SDL_Renderer* r, double contentScale) {
  // Textures of the old renderer die with it; pictures reload lazily.
  ++generation_;
  renderer_ = r;
  if (std::abs(contentScale - scale_) > 1e-9) {
    scale_ = contentScale;
    // Pictures still held elsewhere survive this with their old texture pointer, but their
    // generation no longer matches, so ensureTexture() reloads them before use.
    pictures_.clear();  // "@2x" choice may change
    lru_.clear();
    lruPos_.clear();
    bytes_ = 0;
  }
  for (auto& [k, p] : pictures_) p->tex = nullptr;
}

void Assets::shutdown() {
  stopPreloading();
  // Must come before renderer_ is cleared and the generation raised: release() destroys a texture
  // only while both still match.
  flush();
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
  renderer_ = nullptr;
  ++generation_;
}

void Assets::flush() {
  // An object may still hold one of these pictures; its texture pointers are nulled here, so its
  // next draw loads the file again.
  for (auto& [k, p] : pictures_) {
    release(p->tex, p->generation);
    for (auto& c : p->scaled) release(c.tex, c.generation);
  }
  pictures_.clear();
  lru_.clear();
  lruPos_.clear();
  bytes_ = 0;
}

// Destroys the texture only if it belongs to the current renderer, and clears the caller's pointer
// in every case.
void Assets::release(SDL_Texture*& tex, uint64_t generation) {
  if (tex && renderer_ && generation == generation_) SDL_DestroyTexture(tex);
  tex = nullptr;
}

bool Assets::inDocuments(const std::string& file) const {
  // The added slash keeps a sibling such as "/data/docs2/a.png" from counting as inside
  // "/data/docs".
  return !documentsDir_.empty() && file.rfind(documentsDir_ + "/", 0) == 0;
}

std::string Assets::resolve(const std::string& path, BaseDir base) const {
  // An absolute path ignores the base directory.
  if (!path.empty() && path[0] == '/') return path;
  const std::string& dir = base == BaseDir::documents   ? documentsDir_
                           : base == BaseDir::temporary ? temporaryDir_
                                                        : resourceDir_;
  if (dir.empty()) return path;
  return dir + "/" + path;
}

std::shared_ptr<Picture> Assets::picture(const std::string& path, BaseDir base) {
  const std::string resolved = resolve(path, base);
  auto it = pictures_.find(resolved);
  if (it != pictures_.end()) {
    // Moves the entry to the recently used end; splice keeps the iterator stored in lruPos_ valid.
    lru_.splice(lru_.end(), lru_, lruPos_[resolved]);
    return it->second;
  }
  auto p = std::make_shared<Picture>();
  p->path = path;
  p->base = base;
  p->file = chooseFile(resolved, p->density);
  // Needs a renderer: without one ensureTexture() fails and the picture is recorded as missing.
  if (!p->file.empty() && ensureTexture(*p)) {
    bytes_ += p->bytes();
  } else {
    p->file.clear();
    p->loaded = false;
  }
  // Failures are cached too, so repeated requests for a missing file do not search the disk again.
  // The key is the resolved path without "@2x".
  pictures_[resolved] = p;
  lru_.push_back(resolved);
  lruPos_[resolved] = std::prev(lru_.end());
  // The local pointer still holds the new picture, so trim() cannot evict it.
  trim();
  return p;
}

// Works from its arguments alone, so the worker can run it without the lock. The caller takes over
// the surface, which is null on failure.
Assets::Decoded Assets::decode(const std::string& file, bool downloaded) {
  Decoded d;
  d.surface = loadArgb(file, downloaded);
  if (d.surface) {
    d.opaque = allOpaque(d.surface);
    d.shape = shapeOf(d.surface);
  }
  return d;
}

bool Assets::ensureTexture(Picture& p) {
  if (p.tex && p.generation == generation_) return true;
  // Only forgotten, not destroyed: a texture of another generation went with its renderer.
  p.tex = nullptr;
  if (p.file.empty() || !renderer_) return false;
  Decoded d;
  // A preload that failed still counts as taken, with a null surface, so a bad file is not decoded
  // a second time here.
  if (!takePreloaded(p.file, d)) d = decode(p.file, inDocuments(p.file));
  SDL_Surface* s = d.surface;
  if (!s) return false;
  p.pw = s->w;
  p.ph = s->h;
  p.opaque = d.opaque;
  p.shape = d.shape;
  p.tex = nullptr;
  SDL_RendererInfo info;
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_GetRendererInfo(renderer_, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE)) {
    // Readable (a software renderer's streaming texture is its pixels): drawn turned, or
    // darkened in a fade, without SDL's per-pixel blit (see DrawContext::texture).
    p.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    if (p.tex && SDL_UpdateTexture(p.tex, nullptr, s->pixels, s->pitch) != 0) {
      SDL_DestroyTexture(p.tex);
      p.tex = nullptr;
    }
  }
  // Serves other renderers, and also the software one when the streaming texture could not be made
  // or filled.
  if (!p.tex) p.tex = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  p.generation = generation_;
  p.loaded = p.tex != nullptr;
  return p.loaded;
}

// Density is file pixels per content unit: a 200-pixel-wide "@2x" file has a natural width of 100.
std::string Assets::chooseFile(const std::string& resolved, double& density) const {
  density = 1;
  if (usesHighRes(scale_) && readable(highResName(resolved))) {
    density = 2;
    return highResName(resolved);
  }
  return readable(resolved) ? resolved : std::string();
}

void Assets::preload(const std::vector<std::string>& paths, BaseDir base) {
  std::lock_guard<std::mutex> lock(preloadMutex_);
  for (const auto& path : paths) {
    const std::string resolved = resolve(path, base);
    double density = 1;
    const std::string file = chooseFile(resolved, density);
    // Pending covers both queued files and the one being decoded, so no file is decoded twice at
    // once.
    if (file.empty() || pictures_.count(resolved) || preloadPending_.count(file) || preloaded_.count(file)) continue;
    preloadPending_[file] = true;
    preloadQueue_.push_back(file);
  }
  // One worker serves all batches and sleeps between them. It starts while the mutex is held, so
  // it cannot look at the queue before this call returns.
  if (!preloadWorker_.joinable() && !preloadQueue_.empty()) {
    preloadStop_ = false;
    preloadWorker_ = std::thread([this] { preloadLoop(); });
  }
  // The same condition signals new work, finished files and stopping, so every waiter is woken and
  // checks for itself.
  preloadDone_.notify_all();
}

void Assets::preloadLoop() {
#ifdef __linux__
  // Behind the frame thread: on a single core, decoding ahead must not delay a frame. An
  // idle-class thread gives way the moment the frame thread wakes; a merely niced one may
  // run out its time slice first, a few milliseconds late for the frame.
  sched_param idle{};
  if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle) != 0)
    setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
  std::unique_lock<std::mutex> lock(preloadMutex_);
  while (!preloadStop_) {
    if (preloadQueue_.empty()) {
      preloadDone_.wait(lock);
      continue;
    }
    const std::string file = preloadQueue_.front();
    preloadQueue_.pop_front();
    // Decoding runs unlocked so that the frame thread can queue or take other files meanwhile; the
    // pending mark tells takePreloaded() to wait for this one.
    lock.unlock();
    Decoded d = decode(file, inDocuments(file));
    d.at = std::chrono::steady_clock::now();
    lock.lock();
    preloaded_[file] = d;
    preloadPending_.erase(file);
    preloadDone_.notify_all();
  }
}

bool Assets::takePreloaded(const std::string& file, Decoded& out) {
  std::unique_lock<std::mutex> lock(preloadMutex_);
  if (!preloadWorker_.joinable()) return false;
  // Not started yet: decoded here at once rather than after everything queued before it.
  if (auto q = std::find(preloadQueue_.begin(), preloadQueue_.end(), file); q != preloadQueue_.end()) {
    preloadQueue_.erase(q);
    // Left in place, the mark would make preload() skip this file from then on, and the next take
    // would wait for a decode that never comes.
    preloadPending_.erase(file);
    return false;
  }
  // Blocks only for a file the worker is decoding right now, which is quicker than starting it
  // afresh.
  preloadDone_.wait(lock, [&] { return !preloadPending_.count(file); });
  auto it = preloaded_.find(file);
  if (it == preloaded_.end()) return false;
  // The surface now belongs to the caller; erasing the entry keeps stopPreloading() from freeing
  // it again.
  out = it->second;
  preloaded_.erase(it);
  return true;
}

void Assets::stopPreloading() {
  {
    // The lock ends with this block, before the join: the worker needs the mutex to store its last
    // result and leave.
    std::lock_guard<std::mutex> lock(preloadMutex_);
    preloadStop_ = true;
    preloadQueue_.clear();
  }
  preloadDone_.notify_all();
  if (preloadWorker_.joinable()) preloadWorker_.join();
  // Runs after the join, so it also frees a surface the worker finished while stopping, and needs
  // no lock.
  for (auto& [file, d] : preloaded_)
    if (d.surface) SDL_FreeSurface(d.surface);
  preloaded_.clear();
  preloadPending_.clear();
}

// Frees surfaces decoded ahead but not claimed within kPreloadKept; such a picture is simply
// decoded on demand later.
void Assets::dropStalePreloads() {
  std::lock_guard<std::mutex> lock(preloadMutex_);
  const auto now = std::chrono::steady_clock::now();
  for (auto it = preloaded_.begin(); it != preloaded_.end();) {
    if (now - it->second.at > kPreloadKept) {
      if (it->second.surface) SDL_FreeSurface(it->second.surface);
      it = preloaded_.erase(it);
    } else {
      ++it;
    }
  }
}

// The budget limits only pictures that nothing but the cache holds (use count 1); those in use do
// not count. With a budget of 10 MB and unused pictures of 6, 5 and 4 MB, oldest first, dropping
// the 6 brings 15 down to 9 and the loop stops.
void Assets::trim() {
  dropStalePreloads();
  size_t unused = 0;
  for (const auto& [k, p] : pictures_)
    if (p.use_count() == 1) unused += p->bytes();
  for (auto it = lru_.begin(); unused > budget && it != lru_.end();) {
    auto pic = pictures_.find(*it);
    if (pic != pictures_.end() && pic->second.use_count() == 1) {
      // The minimum keeps these unsigned totals from wrapping below zero.
      bytes_ -= std::min(bytes_, pic->second->bytes());
      unused -= std::min(unused, pic->second->bytes());
      release(pic->second->tex, pic->second->generation);
      for (auto& c : pic->second->scaled) release(c.tex, c.generation);
      pictures_.erase(pic);
      // Must precede the list erase, which destroys the key that the iterator refers to.
      lruPos_.erase(*it);
      it = lru_.erase(it);
    } else {
      ++it;
    }
  }
}

void Assets::loadMask(MaskData& m) {
  // Stays false on every early return, so only a fully converted mask counts as loaded.
  m.loaded = false;
  const std::string resolved = resolve(m.path, m.base);
  std::string file;
  m.density = 1;
  if (usesHighRes(scale_) && readable(highResName(resolved))) {
    file = highResName(resolved);
    m.density = 2;
  } else if (readable(resolved)) {
    file = resolved;
  }
  if (file.empty()) return;
  SDL_Surface* s = loadArgb(file, inDocuments(file));
  if (!s) return;
  m.pw = s->w;
  m.ph = s->h;
  m.coverage.resize(size_t(m.pw) * m.ph);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const uint32_t px = row[x];
      const unsigned a = px >> 24, r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
      // The weights add up to 256, so the shift brings white back to 255, while pure red gives 76.
      // Multiplied by alpha, black and transparent pixels both end as 0.
      const unsigned lum = (r * 77 + g * 150 + b * 29) >> 8;
      m.coverage[size_t(y) * m.pw + x] = uint8_t(lum * a / 255);
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  m.loaded = true;
}

std::string Assets::fontFile(const std::string& name) const {
  // A font is a name in the fonts folder, never a path.
  if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return {};
  // The order is the preference when a name exists in several formats.
  for (const char* ext : {".ttf", ".otf", ".woff", ".woff2"}) {
    const std::string f = resourceDir_ + "/fonts/" + name + ext;
    if (readable(f)) return f;
  }
  return {};
}

TTF_Font* Assets::font(const std::string& name, int pixelSize, bool& found) {
  if (pixelSize < 1) pixelSize = 1;
  auto ff = fontFiles_.find(name);
  // Misses are remembered as empty names, so an unknown font is searched for only once.
  if (ff == fontFiles_.end()) ff = fontFiles_.emplace(name, fontFile(name)).first;
  found = !ff->second.empty();
  auto open = [&](const std::string& file) -> TTF_Font* {
    const std::string key = file + "#" + std::to_string(pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    // A failed open is stored as null and not retried. The cache owns the fonts and shutdown()
    // closes them, so callers must not.
    fonts_[key] = f;
    return f;
  };
  TTF_Font* f = found ? open(ff->second) : nullptr;
  if (!f) {
    found = false;
    if (!defaultFontFile_.empty()) f = open(defaultFontFile_);
  }
  return f;
}

SDL_Surface* Assets::renderText(TTF_Font* f, const std::string& text, TextAlign align, double wrapPx) {
  // Clamped before the cast, so a negative or huge width still gives a valid int.
  return renderTextLines(f, text, align, static_cast<int>(std::clamp(wrapPx, 0.0, double(kMaxTextPixels))));
}

void Assets::layoutText(TextCache& c, const std::string& text, const std::string& font, double size, TextAlign align,
                        double wrap) {
  // The separators keep neighbouring fields apart: text "ab" with font "c" must not match text "a"
  // with font "bc".
  const std::string key = text + '\x1f' + font + '\x1f' + std::to_string(size) + '\x1f' + std::to_string(wrap) +
                          '\x1f' + std::to_string(int(align)) + '\x1f' + std::to_string(scale_);
  if (key == c.key && c.generation == generation_) return;
  release(c.tex, c.generation);
  // Stored before anything can fail, so a failed layout is not repeated until the text, style,
  // scale or generation changes.
  c.key = key;
  c.generation = generation_;
  c.w = c.h = 0;
  c.pw = c.ph = 0;
  // Fonts open at screen pixels: size 15 at scale 1.5 is 22.5, rounded to 23.
  const int px = int(std::lround(size * scale_));
  TTF_Font* f = this->font(font, px, c.fontFound);
  if (!f) return;
  if (text.empty()) {
    // Empty text still gets the height of a line, with zero width and no texture.
    c.h = TTF_FontHeight(f) / scale_;
    return;
  }
  SDL_Surface* s = renderText(f, text, align, wrap * scale_);
  if (!s) return;
  c.pw = s->w;
  c.ph = s->h;
  c.w = s->w / scale_;
  c.h = s->h / scale_;
  // Without a renderer the text is still measured; setRenderer() raises the generation, so the
  // texture is made on a later call.
  if (renderer_) c.tex = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
}

bool Assets::ensureTextTexture(TextCache& c, const std::string& text, const std::string& font, double size,
                               TextAlign align, double wrap) {
  layoutText(c, text, font, size, align, wrap);
  // Also false for empty text, which has a height but nothing to draw.
  return c.tex != nullptr;
}

}  // namespace eng::detail
