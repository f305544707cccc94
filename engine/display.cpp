// The display: an SDL software renderer on a memory surface (headless) or a window's
// renderer, the content-to-pixel fit, object factories, frame drawing and captures.
#include "engine/display.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/internal/assets.h"
#include "engine/internal/draw_context.h"
#include "engine/internal/occlusion.h"
#include "engine/internal/sdl_context.h"
#include "engine/screen_fit.h"

namespace eng {

// State behind Display, in one of two modes. In memory mode a software renderer draws into
// surface; in window mode the renderer belongs to window and surface stays null. The destructor
// body runs before the members are destroyed, so sdl is still held while SDL objects are freed.
struct Display::Impl {
  explicit Impl(const DisplayConfig& c) : cfg(c), sdl(!c.headless) {}
  DisplayConfig cfg;
  detail::SdlRef sdl;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  // Null when no renderer could be made. Drawing and capturing check for this and return early.
  SDL_Renderer* renderer = nullptr;
  std::shared_ptr<detail::Assets> assets;
  // Two roots without a parent: the game's tree, and the layer drawn after it and so above it.
  GroupRef stage, system;
  int contentW = 1365, contentH = 768;
  int pixelW = 0, pixelH = 0;
  // Set by fit(): device pixel = content unit * scale + offset. Cropping gives negative offsets,
  // letterbox bars positive ones.
  double scale = 1, offX = 0, offY = 0;
  Fit fitMode = Fit::fillAndCrop;
  SDL_Rect windowed{0, 0, 0, 0};  // the window's place before full screen
  bool full = false;
  int drawn = 0, skipped = 0;
  // Borrowed from the caller of setDrawProfile, which must keep it alive until it sets another or
  // nullptr.
  DrawProfile* profile = nullptr;
  uint64_t frames = 0;
  detail::Occlusion occlusion;
  detail::StretchScratch stretch;  // kept for stretched pictures, frame to frame

  // Replaces the memory surface and its renderer. A size below 1 becomes 1. On failure the
  // renderer is null and the pixel size may be 0. Textures of the old renderer go with it, so the
  // caller must hand the new one to the assets.
  void makeSurface(int w, int h) {
    // The software renderer draws into the surface, so it has to go before the surface does.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    pixelW = surface ? surface->w : 0;
    pixelH = surface ? surface->h : 0;
  }

  // Opens the window and its renderer, and leaves either null on failure for the constructor to
  // handle. The size passed in is an upper limit.
  void makeWindow(int w, int h) {
    // Fit the asked size into the usable screen, keeping its shape.
    SDL_Rect usable{0, 0, w, h};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      // One factor for both sides keeps the shape, and the 1.0 prevents enlarging. Asking 1365 x
      // 768 on a usable 1280 x 720 gives min(1, 0.8908, 0.8906), so the window becomes 1216 x 684.
      const double k = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.95 / h});
      w = int(std::lround(w * k));
      h = int(std::lround(h * k));
    }
    window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // The output size can exceed the window size on high-density screens, so pixels are asked of
    // the renderer and not taken from w and h.
    if (renderer) SDL_GetRendererOutputSize(renderer, &pixelW, &pixelH);
  }

  // Recomputes scale and offsets from the content size, the pixel size and the fit mode. Call it
  // after any of these changes. It doesn't tell the assets about a new scale; the constructor and
  // configure() do that.
  void fit() {
    if (window && renderer) {
      SDL_GetRendererOutputSize(renderer, &pixelW, &pixelH);
      // The whole output, at once: the renderer may hear of a new window size only later.
      SDL_RenderSetViewport(renderer, nullptr);
    }
    const FillCrop f = fitMode == Fit::letterbox ? letterbox(contentW, contentH, pixelW, pixelH)
                                                 : fillAndCrop(contentW, contentH, pixelW, pixelH);
    scale = f.scale;
    offX = f.offsetX;
    offY = f.offsetY;
  }

  /// The pixels the renderer draws the frame into, when they are our own ARGB8888 surface.
  SDL_Surface* screenPixels() const {
    return surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888 ? surface : nullptr;
  }

  // Content units to device pixels. With scale 2 and offX -100, content x 10 lands on pixel -80,
  // cropped off the left side.
  Affine root() const { return {scale, 0, 0, scale, offX, offY}; }

  void drawTree(detail::DrawContext& ctx, const GroupRef& g, const Affine& m) { g->draw(ctx, m, 1.0f); }

  // Draws both trees into the back buffer without showing them; present() or a capture finishes
  // the job. Target, clip and blend mode are reset first because earlier drawing may have left
  // others set.
  void drawFrame() {
    if (!renderer) return;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // Opaque black, which is also the colour of letterbox bars.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    detail::DrawContext ctx;
    ctx.r = renderer;
    ctx.assets = assets.get();
    ctx.viewW = pixelW;
    ctx.viewH = pixelH;
    ctx.clip = {0, 0, pixelW, pixelH};
    ctx.smooth = cfg.antiAlias;
    ctx.blank = true;
    ctx.profile = profile;
    ctx.surface = screenPixels();
    ctx.stretch = &stretch;
    // Counts from 1, so a frame number is never 0, the value that turns off the hidden check in
    // DisplayObject::draw.
    ctx.frame = ++frames;
    ctx.occlusion = &occlusion;
    ctx.marks = &frames;
    const Affine m = root();
    // Has to come before drawing: draw() skips the objects whose mark equals this frame's number.
    // Roots, transform and clip are the same as for the drawing below, so that marks and pixels
    // agree.
    occlusion.mark({stage.get(), system.get()}, m, ctx.clip, ctx, ctx.frame);
    drawTree(ctx, stage, m);
    drawTree(ctx, system, m);
    drawn = ctx.drawn;
    skipped = ctx.skipped;
  }

  ~Impl() {
    // Objects may outlive the display: cut them loose from the renderer first.
    if (stage) stage->removeSelf();
    if (system) system->removeSelf();
    // The assets let go while the renderer still exists. After that the renderer goes before the
    // surface or window it draws into.
    if (assets) assets->shutdown();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
  }
};

// Order matters: the renderer must exist before fit() can measure it, and fit() must run before
// the assets receive the scale. The content size starts equal to the configured window size until
// configure() changes it.
Display::Display(const DisplayConfig& cfg) : impl_(std::make_unique<Impl>(cfg)) {
  Impl& d = *impl_;
  d.assets = std::make_shared<detail::Assets>(cfg.resourceDir, cfg.documentsDir, cfg.temporaryDir);
  d.contentW = cfg.windowW;
  d.contentH = cfg.windowH;
  if (cfg.headless)
    d.makeSurface(cfg.windowW, cfg.windowH);
  else
    d.makeWindow(cfg.windowW, cfg.windowH);
  if (!d.renderer && !cfg.headless) {  // no display after all: draw into memory
    // Changes the display's own copy of the configuration, so headless() and configure() follow
    // the memory path from here on.
    d.cfg.headless = true;
    d.makeSurface(cfg.windowW, cfg.windowH);
  }
  d.fit();
  d.assets->setRenderer(d.renderer, d.scale);
  d.stage = std::make_shared<Group>();
  // Objects normally get their assets when inserted into a group. The two roots are never
  // inserted, so they are given them by hand.
  d.stage->assets_ = d.assets;
  d.stage->name = "stage";
  d.system = std::make_shared<Group>();
  d.system->assets_ = d.assets;
  d.system->name = "system";
}

Display::~Display() = default;

// Central path for any change of size or fit: resize the surface or window if asked, refit, then
// update the assets if needed. Content sizes below 1 are raised to 1, which keeps the scale
// computation away from zero.
void Display::configure(int contentW, int contentH, int windowW, int windowH) {
  Impl& d = *impl_;
  d.contentW = std::max(1, contentW);
  d.contentH = std::max(1, contentH);
  SDL_Renderer* before = d.renderer;
  const double scaleBefore = d.scale;
  if (d.cfg.headless) {
    // An unchanged size keeps the surface and renderer, and with them the textures already made.
    if (windowW > 0 && windowH > 0 && (windowW != d.pixelW || windowH != d.pixelH)) d.makeSurface(windowW, windowH);
  } else if (d.window && d.renderer && windowW > 0 && windowH > 0) {
    // The window size is asked in device pixels; SDL sizes windows in points.
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(d.renderer, &pw, &ph);
    SDL_GetWindowSize(d.window, &ww, &wh);
    // Converts pixels to points by the window's present ratio. With 800 pixels across 400 points,
    // a request for 1600 pixels becomes 1600 * 400 / 800 = 800 points.
    if ((pw != windowW || ph != windowH) && pw > 0 && ph > 0)
      SDL_SetWindowSize(d.window, int(std::lround(windowW * double(ww) / pw)),
                        int(std::lround(windowH * double(wh) / ph)));
  }
  d.fit();
  // The assets need the scale because it decides which picture density is chosen. The tolerance
  // keeps rounding noise from counting as a new scale.
  if (d.renderer != before || std::abs(d.scale - scaleBefore) > 1e-9) d.assets->setRenderer(d.renderer, d.scale);
}

int Display::contentWidth() const { return impl_->contentW; }
int Display::contentHeight() const { return impl_->contentH; }
int Display::pixelWidth() const { return impl_->pixelW; }
int Display::pixelHeight() const { return impl_->pixelH; }
double Display::contentScale() const { return impl_->scale; }
bool Display::headless() const { return impl_->cfg.headless; }

// Goes through configure() with a 0 x 0 window, so the window stays as it is while a changed scale
// still reaches the assets.
void Display::setFit(Fit fit) {
  impl_->fitMode = fit;
  configure(impl_->contentW, impl_->contentH, 0, 0);
}

Fit Display::fit() const { return impl_->fitMode; }

std::optional<WindowEvent> Display::windowPlacement() const {
  const Impl& d = *impl_;
  if (!d.window) return std::nullopt;
  WindowEvent w;
  SDL_GetWindowPosition(d.window, &w.x, &w.y);
  SDL_GetWindowSize(d.window, &w.w, &w.h);
  w.fullScreen = fullScreen();
  return w;
}

// Tests the rectangle against each display in turn and touches the window only after one contains
// it entirely. Sharing an edge counts as inside.
bool Display::placeWindow(int x, int y, int w, int h) {
  Impl& d = *impl_;
  if (!d.window || w <= 0 || h <= 0) return false;
  bool fits = false;
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n && !fits; ++i) {
    SDL_Rect r;
    // Falls back to the full bounds when the usable area is unknown, and skips the display only if
    // both queries fail.
    if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
    // On a usable area of 1920 x 1040 at (0, 0), x 1000 with width 1000 ends at 2000 and doesn't
    // fit.
    fits = x >= r.x && y >= r.y && x + w <= r.x + r.w && y + h <= r.y + r.h;
  }
  if (!fits) return false;
  SDL_SetWindowSize(d.window, w, h);
  SDL_SetWindowPosition(d.window, x, y);
  configure(d.contentW, d.contentH, 0, 0);
  return true;
}

// Asking for the current state succeeds without touching the window. Both directions end in
// configure(), which refits the content to the new size.
bool Display::setFullScreen(bool on) {
  Impl& d = *impl_;
  if (!d.window) return false;
  if (on == d.full) return true;
  // A borderless window over the whole display it is on: the same with or without a window
  // manager (SDL's desktop full screen leaves the window as it was when none answers).
  if (on) {
    // Saved before anything changes, since this is the place and size to return to.
    SDL_GetWindowPosition(d.window, &d.windowed.x, &d.windowed.y);
    SDL_GetWindowSize(d.window, &d.windowed.w, &d.windowed.h);
    // SDL returns a negative index on error; the first display is used then.
    const int index = std::max(0, SDL_GetWindowDisplayIndex(d.window));
    SDL_Rect screen;
    // Failing here leaves the window and the full flag as they were.
    if (SDL_GetDisplayBounds(index, &screen) != 0) return false;
    SDL_SetWindowBordered(d.window, SDL_FALSE);
    SDL_SetWindowPosition(d.window, screen.x, screen.y);
    SDL_SetWindowSize(d.window, screen.w, screen.h);
    SDL_RaiseWindow(d.window);
  } else {
    SDL_SetWindowBordered(d.window, SDL_TRUE);
    if (d.windowed.w > 0 && d.windowed.h > 0) {
      SDL_SetWindowSize(d.window, d.windowed.w, d.windowed.h);
      SDL_SetWindowPosition(d.window, d.windowed.x, d.windowed.y);
    }
  }
  d.full = on;
  configure(d.contentW, d.contentH, 0, 0);
  return true;
}

bool Display::fullScreen() const { return impl_->full; }

void Display::setAntiAlias(bool on) { impl_->cfg.antiAlias = on; }
bool Display::antiAlias() const { return impl_->cfg.antiAlias; }

// Converts two opposite window corners and clips them to the content area. Cropped, with scale 2,
// offX -100, 800 pixels and content width 500, it gives x 50 to 450. Letterboxed corners fall
// outside the content, so the clipping yields its full extent.
Bounds Display::visibleBounds() const {
  const Impl& d = *impl_;
  const Point a = windowToContent(0, 0), b = windowToContent(d.pixelW, d.pixelH);
  return {std::max(0.0, a.x), std::max(0.0, a.y), std::min(double(d.contentW), b.x), std::min(double(d.contentH), b.y)};
}

// Inverse of root(): takes the offset away first, then divides by the scale.
Point Display::windowToContent(double px, double py) const {
  const Impl& d = *impl_;
  return {(px - d.offX) / d.scale, (py - d.offY) / d.scale};
}

GroupRef Display::stage() const { return impl_->stage; }
GroupRef Display::systemLayer() const { return impl_->system; }

namespace {
// Inserting hands the display's assets to the object (see Group::insert).
template <class T>
std::shared_ptr<T> adopt(const std::shared_ptr<detail::Assets>&, const GroupRef& parent, const GroupRef& stage,
                         std::shared_ptr<T> obj) {
  (parent ? parent : stage)->insert(obj);
  return obj;
}
}  // namespace

GroupRef Display::newGroup(const GroupRef& parent) {
  return adopt(impl_->assets, parent, impl_->stage, std::make_shared<Group>());
}

std::shared_ptr<Container> Display::newContainer(const GroupRef& parent, double w, double h) {
  return adopt(impl_->assets, parent, impl_->stage, std::make_shared<Container>(w, h));
}

std::shared_ptr<Image> Display::newImage(const GroupRef& parent, const std::string& path, BaseDir base) {
  auto pic = impl_->assets->picture(path, base);
  // Pixels divided by density give content units: a 200-pixel-wide picture of density 2 is 100
  // units wide.
  const double w = pic->loaded ? pic->pw / pic->density : 0, h = pic->loaded ? pic->ph / pic->density : 0;
  return adopt(impl_->assets, parent, impl_->stage, std::make_shared<Image>(pic, w, h));
}

// Uses the given size whether or not the picture loaded, so a layout holds its shape without the
// file.
std::shared_ptr<Image> Display::newImageRect(const GroupRef& parent, const std::string& path, double w, double h,
                                             BaseDir base) {
  auto pic = impl_->assets->picture(path, base);
  return adopt(impl_->assets, parent, impl_->stage, std::make_shared<Image>(pic, w, h));
}

std::shared_ptr<Text> Display::newText(const GroupRef& parent, const TextDef& def) {
  return adopt(impl_->assets, parent, impl_->stage, std::make_shared<Text>(impl_->assets, def));
}

std::shared_ptr<Rect> Display::newRect(const GroupRef& parent, double x, double y, double w, double h) {
  auto r = std::make_shared<Rect>(w, h);
  r->x = x;
  r->y = y;
  return adopt(impl_->assets, parent, impl_->stage, r);
}

std::shared_ptr<RoundedRect> Display::newRoundedRect(const GroupRef& parent, double x, double y, double w, double h,
                                                     double radius) {
  auto r = std::make_shared<RoundedRect>(w, h, radius);
  r->x = x;
  r->y = y;
  return adopt(impl_->assets, parent, impl_->stage, r);
}

std::shared_ptr<Circle> Display::newCircle(const GroupRef& parent, double x, double y, double radius) {
  auto c = std::make_shared<Circle>(radius);
  c->x = x;
  c->y = y;
  return adopt(impl_->assets, parent, impl_->stage, c);
}

// Stores the points relative to the first and moves the line there. (10, 20), (30, 25) become (0,
// 0), (20, 5) on a line at (10, 20). An empty list gives an empty line at the origin.
std::shared_ptr<Line> Display::newLine(const GroupRef& parent, const std::vector<Point>& points) {
  std::vector<Point> rel;
  const Point o = points.empty() ? Point{} : points.front();
  for (const auto& p : points) rel.push_back({p.x - o.x, p.y - o.y});
  auto l = std::make_shared<Line>(std::move(rel));
  l->x = o.x;
  l->y = o.y;
  return adopt(impl_->assets, parent, impl_->stage, l);
}

// Searches twice, first for shown objects and then for any, with the system layer ahead of the
// stage each time. A shown object on the stage therefore wins over a hidden one of the same name
// in the system layer. The roots themselves can be found too.
ObjRef Display::findByName(const std::string& name) const {
  for (bool shown : {true, false})
    for (const GroupRef& root : {impl_->system, impl_->stage}) {
      if (root->name == name && (!shown || root->isShownOnScreen())) return root;
      if (ObjRef o = root->findByName(name, shown)) return o;
    }
  return nullptr;
}

namespace {
// Recurses through groups, with children in list order. Text and path appear only for the kinds
// that have them, and an object without extent reports a single point as its bounds.
nlohmann::json dumpObject(const DisplayObject& o) {
  const Bounds b = o.contentBounds();
  nlohmann::json j = {{"name", o.name},
                      {"type", o.typeName()},
                      {"bounds", {{"xMin", b.xMin}, {"yMin", b.yMin}, {"xMax", b.xMax}, {"yMax", b.yMax}}},
                      {"alpha", o.alpha},
                      {"isVisible", o.isVisible}};
  if (auto* t = dynamic_cast<const Text*>(&o)) j["text"] = t->text();
  if (auto* i = dynamic_cast<const Image*>(&o)) j["path"] = i->path();
  if (auto* g = dynamic_cast<const Group*>(&o)) {
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& c : g->children()) kids.push_back(dumpObject(*c));
    j["children"] = std::move(kids);
  }
  return j;
}
}  // namespace

nlohmann::json Display::dump() const {
  return {{"contentWidth", impl_->contentW},
          {"contentHeight", impl_->contentH},
          {"children", nlohmann::json::array({dumpObject(*impl_->stage), dumpObject(*impl_->system)})}};
}

std::string Display::resolve(const std::string& path, BaseDir base) const { return impl_->assets->resolve(path, base); }

void Display::render() {
  draw();
  present();
}

void Display::draw() { impl_->drawFrame(); }

// SDL may queue drawing commands. A window shows them by presenting; in memory mode a flush is
// what gets them into the surface.
void Display::present() {
  if (impl_->window && impl_->renderer)
    SDL_RenderPresent(impl_->renderer);
  else if (impl_->renderer)
    SDL_RenderFlush(impl_->renderer);
}

namespace {
// Errors are dropped here: if the directory can't be made, saving the file fails and the capture
// returns false. A bare file name has no parent to create.
void makeParent(const std::string& path) {
  std::error_code ec;
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}
}  // namespace

// Draws a fresh frame instead of saving the last one, so lastDrawn() and lastSkipped() change as
// well.
bool Display::capturePng(const std::string& path) {
  Impl& d = *impl_;
  if (!d.renderer) return false;
  makeParent(path);
  d.drawFrame();
  bool ok = false;
  if (d.surface) {
    // Queued commands must reach the surface before its pixels are saved.
    SDL_RenderFlush(d.renderer);
    ok = IMG_SavePNG(d.surface, path.c_str()) == 0;
  } else {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d.pixelW, d.pixelH, 32, SDL_PIXELFORMAT_ARGB8888);
    // Read before presenting, because SDL doesn't keep the back buffer's contents valid after a
    // present.
    if (s && SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0)
      ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (s) SDL_FreeSurface(s);
    SDL_RenderPresent(d.renderer);
  }
  return ok;
}

// Draws into a texture the size of the object's pixel box, so parts outside the window are
// captured too. The object's own alpha applies. An object that is removed or has no extent gives
// false.
bool Display::captureJpeg(const std::string& path, const ObjRef& obj, int quality) {
  Impl& d = *impl_;
  if (!d.renderer || !obj || obj->isRemoved()) return false;
  const Affine m = d.root() * obj->contentTransform();
  const Bounds l = obj->localBounds();
  if (l.empty()) return false;
  const Bounds box = detail::DrawContext::pixelBox(m, l);
  // Rounds outwards so that partly covered edge pixels are kept: a box from 10.3 to 20.2 starts at
  // 10 and is 21 - 10 = 11 pixels wide.
  const int x0 = int(std::floor(box.xMin)), y0 = int(std::floor(box.yMin));
  const int w = int(std::ceil(box.xMax)) - x0, h = int(std::ceil(box.yMax)) - y0;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  SDL_Texture* target = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return false;
  makeParent(path);
  SDL_Texture* old = SDL_GetRenderTarget(d.renderer);
  SDL_SetRenderTarget(d.renderer, target);
  SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
  SDL_RenderClear(d.renderer);
  detail::DrawContext ctx;
  ctx.r = d.renderer;
  ctx.assets = d.assets.get();
  ctx.viewW = w;
  ctx.viewH = h;
  ctx.clip = {0, 0, w, h};
  ctx.smooth = d.cfg.antiAlias;
  // Draw the object with its parents' transform (not their alpha), shifted into the texture.
  const Affine parentM = obj->parent() ? d.root() * obj->parent()->contentTransform() : d.root();
  // The object's own transform is left out of parentM because draw() applies it. The shift is on
  // the left, so it acts last, in pixels, and brings (x0, y0) to the texture's corner.
  obj->draw(ctx, Affine{1, 0, 0, 1, -double(x0), -double(y0)} * parentM, 1.0f);
  bool ok = false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // Reads from the current render target, so the old target may only be restored afterwards.
  if (s && SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0)
    ok = IMG_SaveJPG(s, path.c_str(), std::clamp(quality, 1, 100)) == 0;
  if (s) SDL_FreeSurface(s);
  SDL_SetRenderTarget(d.renderer, old);
  SDL_DestroyTexture(target);
  return ok;
}

int Display::lastDrawn() const { return impl_->drawn; }
int Display::lastSkipped() const { return impl_->skipped; }
void Display::setDrawProfile(DrawProfile* profile) { impl_->profile = profile; }
void Display::flushCaches() { impl_->assets->flush(); }
void Display::preload(const std::vector<std::string>& paths, BaseDir base) { impl_->assets->preload(paths, base); }
uint32_t Display::windowId() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }
void* Display::sdlRenderer() const { return impl_->renderer; }

}  // namespace eng
