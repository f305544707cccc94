// The global theme `theme`: where every shared screen puts its pictures, texts and
// buttons, in which files, fonts and sizes. Screens read it at build time; nothing
// writes it after start-up.
//
// The record is a JSON tree, because each screen owns its own keys: buildTheme
// starts from the shared fields and lets one part per screen add its keys under
// `ui` (or beside it, like `store`). A part lives with its screen's code; to add a
// screen, write its add...Keys function in that screen's folder and call it from
// buildTheme (app/theme.cpp). Parts merge into what is there, never replace it, so
// two parts may fill different keys of one group (e.g. `ui.dialogs`).
//
// Conventions of the values:
// - a picture entry holds `img` (a path relative to the resource directory) or `bg`,
//   and `width` / `height` where the size is forced;
// - a text entry holds `font` / `fontSize` (or `textFont` / `textSize`,
//   `labelFont` / `labelSize`) and its position `x`, `y`;
// - positions are content units relative to the parent group (usually a bar's or a
//   panel's centre), y growing downwards;
// - colours are arrays [r, g, b] of components from 0 to 1.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/colors.h"
#include "engine/display_object.h"
#include "engine/text.h"

namespace plumora {

struct ScreenMetrics;
struct Fonts;

/// A theme read that found no value (a screen asking for a key no part provides).
class ThemeKeyError : public std::runtime_error {
public:
  explicit ThemeKeyError(const std::string& path) : std::runtime_error("theme has no key " + path) {}
};

/// What the parts build their values from.
struct ThemeContext {
  const ScreenMetrics& screen;
  const Fonts& fonts;
  const Colors& colors;
};

/// A picture entry as screens use it.
struct ThemePicture {
  std::string img;
  double width = 0, height = 0;  ///< 0 when the size is not forced
  double x = 0, y = 0;
};

/// A text entry as screens use it.
struct ThemeText {
  std::string font;
  double size = 14;
  double x = 0, y = 0;
  std::optional<eng::Color> color;

  /// The font, size and colour as a text definition; the position stays the caller's.
  eng::TextDef textDef(eng::TextAlign align = eng::TextAlign::center) const;
};

class Theme {
public:
  /// The whole record: `mainFont` (`bold`, `regular`), `colors` (empty), `ui`, and what the
  /// parts add beside `ui` (`store`).
  nlohmann::json record = nlohmann::json::object();

  /// The value at a dotted path below the record ("ui.coinGroup.bg.img"); throws ThemeKeyError.
  const nlohmann::json& at(std::string_view path) const;
  /// The value, or nullptr when the path is absent.
  const nlohmann::json* find(std::string_view path) const;
  bool has(std::string_view path) const { return find(path) != nullptr; }

  double number(std::string_view path) const;
  double number(std::string_view path, double fallback) const;
  std::string string(std::string_view path) const;
  /// A colour [r, g, b] (alpha 1).
  eng::Color color(std::string_view path) const;
  /// The picture entry at path: `img` (else `bg`), and `width`, `height`, `x`, `y` when present.
  ThemePicture picture(std::string_view path) const;
  /// The text entry at path. `prefix` picks the key pair: "" reads `font`/`fontSize`,
  /// "text" reads `textFont`/`textSize`, "label" reads `labelFont`/`labelSize`.
  ThemeText text(std::string_view path, std::string_view prefix = "") const;
  /// Every picture file named below path (strings ending in .png or .jpg), each once, in
  /// order; none when the path is absent.
  std::vector<std::string> pictures(std::string_view path) const;
};

/// Builds the whole record from its parts, in a fixed order.
Theme buildTheme(const ThemeContext& context);

/// Merges `part` into `into` key by key (objects recursively; other values replace).
void mergeThemeKeys(nlohmann::json& into, const nlohmann::json& part);

// The parts. Each returns the keys it adds below `ui` (addStoreKeys: below the record).
/// Top bar of the lobby and the play scene: `coinGroup`, `levelGroup`, `piggy`, `menuBtn`
/// (scenes/play_theme.cpp).
nlohmann::json topBarKeys(const ThemeContext& context);
/// Play scene: `payTableButton`, `controls`, `spinButton`, `maxLinesButton`, and the win
/// overlays `dialogs.bigWin` and `dialogs.freeSpins` (scenes/play_theme.cpp).
nlohmann::json playKeys(const ThemeContext& context);
/// Lobby: `menu.*` (scenes/theme_lobby.cpp).
nlohmann::json lobbyKeys(const ThemeContext& context);
/// Dialog templates: `dialogs.levelUp`, `dialogs.newGame`, ... (dialogs/theme_dialogs.cpp).
nlohmann::json dialogKeys(const ThemeContext& context);
// Screens whose modules take their layout from here (app/theme_screens.cpp):
/// `payTable`.
nlohmann::json payTableKeys(const ThemeContext& context);
/// `dialogs.piggy`.
nlohmann::json piggyKeys(const ThemeContext& context);
/// `dialogs.dailySpin` with `intro` and `outro`.
nlohmann::json dailySpinKeys(const ThemeContext& context);
/// The coin offers `dialogs.first` and `dialogs.keepPlaying` (as the keys of `dialogs`).
nlohmann::json offerKeys(const ThemeContext& context);
/// The shop's layout `store`, beside `ui`.
nlohmann::json storeKeys(const ThemeContext& context);

/// A colour of the `colors` module as a theme value.
nlohmann::json themeColor(Rgb c);

}  // namespace plumora
