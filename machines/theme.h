// Machine theme record format: reel geometry and timing, the pictures of the
// background, reel window, frame and bonus game, and the files fetched from the
// server. Screen positions that depend on the screen are kept as offsets.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plumora::machines {

/// A colour as red, green, blue components from 0 to 1.
struct Color {
  double r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};

/// The main green (157, 216, 43): every machine's winning-line colour.
inline constexpr Color mainGreen{157 / 255.0, 216 / 255.0, 43 / 255.0};
/// Black.
inline constexpr Color black{0, 0, 0};

/// Font names the themes use.
inline constexpr const char* kMainBold = "Montserrat-Bold";

/// A picture path with its forced size (0 when not forced).
struct Picture {
  std::string img;  ///< path relative to the machine's image directory or the resources
  int width = 0;    ///< content units
  int height = 0;   ///< content units
};

/// Layout of the hidden-item pick game.
struct HiddenItemLayout {
  int wMargin = 200;                ///< horizontal cell spacing
  int hMargin = 200;                ///< vertical cell spacing
  int xFromCenter = 0;              ///< grid centre x = centerX + this
  int yFromCenter = 0;              ///< grid centre y = centerY + this
  std::string font = kMainBold;     ///< prize text font
  int fontSize = 40;                ///< prize text size
  std::optional<Color> color;       ///< prize text colour; default text colour when absent
  std::string bg, item, ends, all;  ///< pictures: background, cover, "ends", "all"
  struct Coins {
    int x = 0;                     ///< from the screen centre
    int y = 330;                   ///< from the screen centre
    std::string font = kMainBold;  ///< running-total font
    int fontSize = 50;             ///< running-total size
  } coins;                         ///< running total
};

/// One machine's theme record (`machines.{name}.theme`).
struct MachineTheme {
  std::string machine;                       ///< the machine's catalogue name
  std::vector<std::string> filesToDownload;  ///< fifteen paths under "machines/{name}"
  std::optional<bool> musicLooped;           ///< true, or absent (music plays once per spin)
  bool useGlobalPayTable = true;             ///< pay table uses the global layout
  int reelAmount = 5;                        ///< reels
  int tileAmount = 3;                        ///< visible rows
  int tileWidth = 180;                       ///< content units
  int tileHeight = 180;                      ///< content units
  int tileImgWidth = 180;                    ///< edge of a symbol picture
  int spinSpeed = 50;                        ///< ms of one move
  int reelDelay = 2;                         ///< per-reel start delay (ms) and extra steps
  int spinTime = 20;                         ///< base number of steps
  Color winningColor = mainGreen;            ///< `colors.winningColor`
  int slotYFromCenter = -20;                 ///< `slotY` = centerY + this
  Picture slotBG;                            ///< picture behind the reel window
  Picture slotFrame;                         ///< frame around the reels
  std::string slotFramePosition = "behind";  ///< `slotFrame.position`
  Picture topBar;                            ///< `ui.topBar`
  Picture bottomBar;                         ///< `ui.bottomBar`
  bool uiUseGlobal = true;                   ///< `ui.useGlobal`: controls from the global theme
  std::vector<std::string> bonusGames;       ///< `bonus.games`, not read
  HiddenItemLayout hiddenItem;               ///< `bonus.hiddenItem`
  Picture background;                        ///< what buildBG puts up (1365 × 768, swallows taps)

  /// `slotY`: vertical position of the reel set for a screen centred at `centerY`.
  double slotY(double centerY) const { return centerY + slotYFromCenter; }
  /// `bonus.hiddenItem.x` / `.y` for a screen centre.
  double hiddenItemX(double centerX) const { return centerX + hiddenItem.xFromCenter; }
  double hiddenItemY(double centerY) const { return centerY + hiddenItem.yFromCenter; }
};

/// Where a machine's theme differs from the others: one of the four combinations in use.
struct ThemeChoice {
  std::optional<bool> musicLooped;  ///< true or absent
  int reelDelay = 2;                ///< 2 or 3
  std::optional<Color> bonusColor;  ///< prize colour in the pick game, or absent
};

/// Builds the theme record of machine `name` with its choices.
MachineTheme makeTheme(const std::string& name, const ThemeChoice& choice);

}  // namespace plumora::machines
