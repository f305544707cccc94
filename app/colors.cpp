/*
 * Finds a colour by its exact, case-sensitive name with a linear search.
 */
#include "app/colors.h"

#include <utility>

namespace plumora {

std::optional<Rgb> Colors::get(std::string_view name) const {
  // The table points at this object's own members and is rebuilt on each call, so a changed colour
  // is returned as it is now.
  const std::pair<std::string_view, const Rgb*> table[] = {
      {"white", &white},
      {"black", &black},
      {"darkGrey", &darkGrey},
      {"mainGreen", &mainGreen},
      {"mainBlue", &mainBlue},
      {"mainOrange", &mainOrange},
      {"red", &red},
      {"orangeRed", &orangeRed},
      {"orange", &orange},
      {"yellow", &yellow},
      {"greenYellow", &greenYellow},
      {"green", &green},
      {"teal", &teal},
      {"blue", &blue},
      {"purple", &purple},
      {"pink", &pink},
  };
  for (const auto& [key, value] : table)
    if (key == name) return *value;
  return std::nullopt;
}

}  // namespace plumora
