// The screen: the content area fitted to the window, the display tree (stage) and
// the factories of display objects. Including this header gives every object kind.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base_dir.h"
#include "engine/display_object.h"
#include "engine/events.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/screen_fit.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace eng {

/// Draw time of one kind of object (type, name or picture, pixel size) over the frames drawn
/// while a profile is set.
struct DrawCost {
  int count = 0;
  double ms = 0;
};
using DrawProfile = std::map<std::string, DrawCost>;

/// How the display is set up; filled in by the engine from its configuration.
struct DisplayConfig {
  bool headless = true;               ///< draw into a memory surface instead of a window
  int windowW = 1365, windowH = 768;  ///< window (or surface) size in device pixels
  std::string resourceDir;            ///< base of BaseDir::resources paths
  std::string documentsDir;           ///< base of BaseDir::documents paths
  std::string temporaryDir;           ///< base of BaseDir::temporary paths
  std::string title = "Plumora Slots";
  bool antiAlias = true;  ///< smooth shape edges, filtered scaled and turned pictures
};

/// The screen of one engine: content area, stage, system layer (alerts) and object factories.
/// Content units: (0, 0) is the top-left corner of the content area, contentWidth() × contentHeight().
class Display {
public:
  explicit Display(const DisplayConfig& cfg);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  /// Sets the logical content size and the window size (device pixels). The content is scaled
  /// uniformly until it fills the window; what overflows is cropped equally on both sides.
  /// A window size of 0 × 0 keeps the current window (or surface) and only refits the content.
  void configure(int contentW, int contentH, int windowW, int windowH);
  int contentWidth() const;
  int contentHeight() const;
  /// Window (or headless surface) size in device pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  /// Device pixels per content unit; "@2x" pictures are chosen at 1.5 or more.
  double contentScale() const;
  /// The part of the content area that the window shows, in content units.
  Bounds visibleBounds() const;
  /// Converts window pixels to content units.
  Point windowToContent(double px, double py) const;
  bool headless() const;
  /// Fill and crop (the default) or letterbox; applies at once.
  void setFit(Fit fit);
  Fit fit() const;

  // The desktop window (headless: none; every call below does nothing and says false).
  /// Its place on the screens in points, and whether it is full screen.
  std::optional<WindowEvent> windowPlacement() const;
  /// Moves and sizes the window to that rectangle when it lies wholly on one display's usable
  /// area (false, and the window left as it is, otherwise).
  bool placeWindow(int x, int y, int w, int h);
  /// Full screen at the desktop's resolution, or back to the window.
  bool setFullScreen(bool on);
  bool fullScreen() const;

  /// Anti-aliasing on or off (from the next frame).
  void setAntiAlias(bool on);
  bool antiAlias() const;

  /// The root group of the game's objects (scenes live in its bottom layer).
  GroupRef stage() const;
  /// A root drawn above the stage for alerts and other system pop-ups.
  GroupRef systemLayer() const;

  // Factories. A null parent means the stage. Objects appear on top of their parent.
  GroupRef newGroup(const GroupRef& parent = nullptr);
  /// A clipping container of w × h centred on its position.
  std::shared_ptr<Container> newContainer(const GroupRef& parent, double w, double h);
  /// A picture at its natural size (0 × 0 when missing).
  std::shared_ptr<Image> newImage(const GroupRef& parent, const std::string& path, BaseDir base = BaseDir::resources);
  /// A picture stretched to w × h (kept when the file is missing).
  std::shared_ptr<Image> newImageRect(const GroupRef& parent, const std::string& path, double w, double h,
                                      BaseDir base = BaseDir::resources);
  std::shared_ptr<Text> newText(const GroupRef& parent, const TextDef& def);
  /// A rectangle centred on (x, y) with the default anchors.
  std::shared_ptr<Rect> newRect(const GroupRef& parent, double x, double y, double w, double h);
  std::shared_ptr<RoundedRect> newRoundedRect(const GroupRef& parent, double x, double y, double w, double h,
                                              double radius);
  std::shared_ptr<Circle> newCircle(const GroupRef& parent, double x, double y, double radius);
  /// A polyline through points given in the parent's units; the line's origin is the first point.
  std::shared_ptr<Line> newLine(const GroupRef& parent, const std::vector<Point>& points);

  /// First object of that name, from the top of the drawing order down (system layer first);
  /// prefers one shown on screen, else any attached one; nullptr when none.
  ObjRef findByName(const std::string& name) const;
  /// The display tree as JSON: name, type, bounds (content units), alpha, isVisible, children.
  nlohmann::json dump() const;

  /// Resolves a relative path against a base directory (absolute paths are kept).
  std::string resolve(const std::string& path, BaseDir base) const;

  /// Draws a frame now (and shows it in the window, if any): draw() then present().
  void render();
  /// Draws a frame into the back buffer.
  void draw();
  /// Shows what was drawn (a window) or finishes it (headless).
  void present();
  /// Draws a frame and writes it as PNG; false on failure.
  bool capturePng(const std::string& path);
  /// Draws just obj (with its subtree) over black and writes it as JPEG; false on failure.
  bool captureJpeg(const std::string& path, const ObjRef& obj, int quality = 90);
  /// Counters for benchmarks: objects drawn and skipped in the last render.
  int lastDrawn() const;
  int lastSkipped() const;
  /// Benchmarks: while set, every drawn object adds its draw time to the profile (nullptr stops).
  void setDrawProfile(DrawProfile* profile);
  /// Forgets every cached picture and font (they reload on next use).
  void flushCaches();
  /// Decodes these pictures on a worker thread (during a splash, say), so that the frame that
  /// first shows them only makes their textures.
  void preload(const std::vector<std::string>& paths, BaseDir base = BaseDir::resources);

  /// Engine internals: the SDL window id (0 when headless) and the renderer backend.
  uint32_t windowId() const;
  void* sdlRenderer() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
