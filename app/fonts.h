// The `fonts` module: the names of the game's fonts by key.
#pragma once

#include <string>
#include <string_view>

namespace plumora {

struct Fonts {
  struct Main {
    std::string bold = "Montserrat-Bold";
    std::string regular = "Montserrat-Regular";
  };
  Main main;
  std::string sub = "BebasNeue";

  /// The name the engine draws in its default font (texts asking for a key the table lacks).
  static constexpr const char* kDefault = "";

  /// Font name by dotted key ("main.bold", "sub"). Keys the table does not define
  /// ("main.normal", "main.italic", ...) give kDefault, so the text is still drawn.
  std::string get(std::string_view key) const;
};

}  // namespace plumora
