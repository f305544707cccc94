/*
 * Maps a key to a font name by exact match.
 */
#include "app/fonts.h"

namespace plumora {

std::string Fonts::get(std::string_view key) const {
  if (key == "main.bold") return main.bold;
  if (key == "main.regular") return main.regular;
  if (key == "sub") return sub;
  return kDefault;
}

}  // namespace plumora
