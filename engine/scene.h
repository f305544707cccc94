// Named scenes with create / show / hide / destroy, changes with fades, and overlays.
//
// A scene change is queued and applied when its fade is done: the new scene is created
// (if needed) at once and gets show "will"; the old one gets hide "will"; when the
// transition ends the old one gets hide "did" and the new one show "did" and becomes current.
#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display_object.h"
#include "engine/handle.h"

namespace eng {

class Display;
class Clock;
class Input;
class Scene;

/// "will" before a transition, "did" after it.
enum class ScenePhase { will, did };

/// Passed to every scene callback.
struct SceneEvent {
  std::string name;  ///< "create", "show", "hide" or "destroy"
  ScenePhase phase = ScenePhase::did;
  std::string sceneName;    ///< the scene receiving the event
  nlohmann::json params;    ///< from gotoScene / showOverlay (null when none)
  std::any data;            ///< anything else passed along
  Scene* parent = nullptr;  ///< for an overlay: the scene below it
};

/// Transition effects.
enum class SceneEffect { none, fade, crossFade };

/// Options of gotoScene. "fade": the old scene fades out over time/2 and the new one in over
/// time/2 (over the whole time when there is no old scene); "crossFade": both at once.
struct SceneOptions {
  SceneEffect effect = SceneEffect::none;
  double time = 500;  ///< ms
  nlohmann::json params;
  std::any data;
};

/// Options of showOverlay / hideOverlay. A modal overlay swallows touches outside itself.
struct OverlayOptions {
  bool isModal = false;
  SceneEffect effect = SceneEffect::none;
  double time = 500;
  nlohmann::json params;
  std::any data;
};

class Scenes;

/// Base of the game's scenes. The view is created by the manager before create().
class Scene {
public:
  virtual ~Scene() = default;
  virtual void create(SceneEvent&) {}
  virtual void show(SceneEvent&) {}
  virtual void hide(SceneEvent&) {}
  virtual void destroy(SceneEvent&) {}
  /// The scene's root group (nullptr after destroy).
  const GroupRef& view() const { return view_; }
  const std::string& sceneName() const { return name_; }

private:
  friend class Scenes;
  GroupRef view_;
  std::string name_;
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

/// The scene manager of one engine.
class Scenes {
public:
  Scenes(Display& display, const Clock& clock, Input& input);
  ~Scenes();
  /// Makes a scene known by name; the factory runs when the scene is first needed.
  void registerScene(const std::string& name, SceneFactory factory);
  bool isRegistered(const std::string& name) const;
  /// Changes to the scene (queued while another change runs; going to the current scene does
  /// nothing). Returns false for an unknown name.
  bool gotoScene(const std::string& name, SceneOptions opts = {});
  /// Shows a scene above the current one (hiding any overlay shown before).
  bool showOverlay(const std::string& name, OverlayOptions opts = {});
  /// Hides the overlay (it is then destroyed). effect/time as for showOverlay.
  void hideOverlay(SceneEffect effect = SceneEffect::none, double time = 500);
  /// Destroys a scene and its view; it is created afresh when next needed.
  void removeScene(const std::string& name);
  /// Destroys every scene except one being entered right now.
  void removeAll();
  /// Name of the current scene ("" before the first change).
  std::string currentSceneName() const;
  /// Name of the shown overlay, or "".
  std::string overlayName() const;
  /// The loaded scene of that name, or nullptr.
  Scene* scene(const std::string& name) const;
  /// Creates the scene (without showing it) if it is not loaded.
  Scene* loadScene(const std::string& name, nlohmann::json params = nullptr);
  /// True while a change or overlay transition runs.
  bool transitioning() const;

  /// Advances transitions and applies queued changes (engine, once per frame).
  void update();
  /// The group that holds the scene views (bottom of the stage).
  GroupRef layer() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
