// The `colors` module: the game's named colours, each three components from 0 to 1.
#pragma once

#include <optional>
#include <string_view>

namespace plumora {

struct Rgb {
  float r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Colors {
  Rgb white = from255(255, 255, 255);
  Rgb black = from255(0, 0, 0);
  Rgb darkGrey = from255(63.75, 63.75, 63.75);
  Rgb mainGreen = from255(157, 216, 43);
  Rgb mainBlue = from255(38, 168, 223);
  Rgb mainOrange = from255(247, 148, 48);
  Rgb red = from255(224, 101, 88);
  Rgb orangeRed = from255(219, 119, 0);
  Rgb orange = from255(243, 164, 88);
  Rgb yellow = from255(233, 206, 0);
  Rgb greenYellow = from255(194, 204, 72);
  Rgb green = from255(150, 206, 70);
  Rgb teal = from255(94, 214, 194);
  Rgb blue = from255(85, 178, 255);
  Rgb purple = from255(163, 10, 255);
  Rgb pink = from255(216, 80, 213);

  /// Colour by its name ("mainGreen"); nothing for a name the table lacks.
  std::optional<Rgb> get(std::string_view name) const;

  static constexpr Rgb from255(double r, double g, double b) {
    return {static_cast<float>(r / 255.0), static_cast<float>(g / 255.0), static_cast<float>(b / 255.0)};
  }
};

}  // namespace plumora
