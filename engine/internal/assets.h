// Pictures, fonts and text textures of one display, tied to its SDL renderer.
// When the renderer goes (shutdown or a new surface) the generation changes and every
// holder drops its texture pointer instead of freeing it (SDL freed it with the renderer).
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/base_dir.h"
#include "engine/text.h"

namespace eng::detail {

/// What a picture's pixels allow the drawing to skip, found once when it is loaded.
struct PictureShape {
  int pw = 0, ph = 0;         ///< pixels
  bool uniform = false;       ///< every pixel is `colour`: drawn as a filled rectangle
  uint32_t colour = 0;        ///< ARGB
  SDL_Rect hole{0, 0, 0, 0};  ///< a fully transparent middle (frames): drawn around it
  SDL_Rect core{0, 0, 0, 0};  ///< a solid middle (a panel in its soft edge): hides what lies under it
};

/// A picture kept scaled to a size it is drawn at again and again.
struct ScaledCopy {
  SDL_Texture* tex = nullptr;  ///< nullptr until the size is asked again in a later frame
  uint64_t generation = 0;
  int w = 0, h = 0;
  uint64_t frame = 0;  ///< the frame it was first asked in
};

/// A picture file and its texture (ARGB8888, converted once at load).
struct Picture {
  std::string path;  ///< as asked
  BaseDir base = BaseDir::resources;
  std::string file;  ///< resolved file in use ("" when missing)
  bool loaded = false;
  bool opaque = false;  ///< every pixel has alpha 255: drawn without blending
  int pw = 0, ph = 0;   ///< pixels
  double density = 1;   ///< pixels per content unit of the file (2 for "@2x")
  PictureShape shape;
  std::vector<ScaledCopy> scaled;  ///< the latest sizes asked, newest last
  SDL_Texture* tex = nullptr;
  uint64_t generation = 0;
  size_t bytes() const { return size_t(pw) * size_t(ph) * 4; }
};

/// A text's rendered texture and measured size.
struct TextCache {
  std::string key;      ///< what was rendered: text, font, size, wrap, align, scale
  double w = 0, h = 0;  ///< content units
  bool fontFound = false;
  SDL_Texture* tex = nullptr;
  int pw = 0, ph = 0;
  uint64_t generation = 0;
};

/// A mask picture kept in memory (its alpha is luminance × alpha) and scratch textures.
struct MaskData {
  std::string path;
  BaseDir base = BaseDir::resources;
  bool loaded = false;
  double density = 1;
  int pw = 0, ph = 0;
  std::vector<uint8_t> coverage;  ///< pw × ph, 0..255
  SDL_Texture* target = nullptr;
  SDL_Texture* stream = nullptr;
  int tw = 0, th = 0;
  uint64_t generation = 0;
  std::vector<uint32_t> pixels;
};

/// Loads and caches what the display draws.
class Assets {
public:
  Assets(std::string resourceDir, std::string documentsDir, std::string temporaryDir);
  ~Assets();

  /// Binds to a renderer (nullptr: none); drops every texture of the previous one.
  void setRenderer(SDL_Renderer* r, double contentScale);
  SDL_Renderer* renderer() const { return renderer_; }
  double contentScale() const { return scale_; }
  uint64_t generation() const { return generation_; }
  /// Releases every texture and font; the assets stay usable without drawing.
  void shutdown();
  void flush();

  std::string resolve(const std::string& path, BaseDir base) const;
  /// True for a file below the documents directory: downloaded, so checked harder.
  bool inDocuments(const std::string& file) const;
  /// The cached picture for path (loading it, choosing "@2x" on dense screens).
  std::shared_ptr<Picture> picture(const std::string& path, BaseDir base);
  /// Makes sure the picture has a texture of the current renderer; false when missing.
  bool ensureTexture(Picture& p);
  /// Starts decoding these picture files on a worker thread; picture() then takes the decoded
  /// pixels (waiting for a file still being decoded) instead of decoding on the frame.
  void preload(const std::vector<std::string>& paths, BaseDir base);
  /// Loads a mask's coverage (luminance × alpha) from a picture file.
  void loadMask(MaskData& m);

  /// Font for a name at a pixel size; found = false when the default font stands in.
  TTF_Font* font(const std::string& name, int pixelSize, bool& found);
  /// Renders / re-renders a text when its key changed; updates the measured size.
  void layoutText(TextCache& c, const std::string& text, const std::string& font, double size, TextAlign align,
                  double wrap);
  /// Makes sure the text has a texture; false when there is nothing to draw.
  bool ensureTextTexture(TextCache& c, const std::string& text, const std::string& font, double size, TextAlign align,
                         double wrap);
  /// Frees a texture if it belongs to the current renderer.
  void release(SDL_Texture*& tex, uint64_t generation);

  /// Byte budget of cached pictures no object uses: those the screens in use show are kept
  /// whatever their size; unused ones are dropped, least recently asked first, beyond it (a
  /// machine left for the lobby, say), so the cache follows the screens instead of the run.
  size_t budget = size_t(8) << 20;

private:
  struct Decoded {
    SDL_Surface* surface = nullptr;  ///< nullptr: the file did not decode
    bool opaque = false;
    PictureShape shape;
    std::chrono::steady_clock::time_point at{};  ///< when a preload decoded it
  };
  /// Preloaded pixels not asked for within this time are let go (a dialog queued, not shown).
  static constexpr std::chrono::seconds kPreloadKept{30};
  void dropStalePreloads();
  static Decoded decode(const std::string& file, bool downloaded);
  /// The file in use for a resolved path ("@2x" on dense screens), "" when missing.
  std::string chooseFile(const std::string& resolved, double& density) const;
  /// The preloaded pixels of a file (waiting while it is being decoded); false when not preloaded.
  bool takePreloaded(const std::string& file, Decoded& out);
  void stopPreloading();
  void preloadLoop();
  std::mutex preloadMutex_;
  std::condition_variable preloadDone_;
  std::deque<std::string> preloadQueue_;
  std::map<std::string, Decoded> preloaded_;
  std::map<std::string, bool> preloadPending_;  // file -> queued or decoding
  bool preloadStop_ = false;
  std::thread preloadWorker_;

  SDL_Surface* renderText(TTF_Font* f, const std::string& text, TextAlign align, double wrapPx);
  std::string fontFile(const std::string& name) const;
  void trim();
  std::string resourceDir_, documentsDir_, temporaryDir_;
  SDL_Renderer* renderer_ = nullptr;
  double scale_ = 1;
  uint64_t generation_ = 1;
  std::map<std::string, std::shared_ptr<Picture>> pictures_;
  std::list<std::string> lru_;
  std::map<std::string, std::list<std::string>::iterator> lruPos_;
  size_t bytes_ = 0;
  std::map<std::string, TTF_Font*> fonts_;
  std::map<std::string, std::string> fontFiles_;  // name -> file ("" = not found)
  std::string defaultFontFile_;
};

}  // namespace eng::detail
