// The game's configuration values (server address, identifiers, keys): the shipped
// "settings.json" in the resources, overridden key by key by a --settings file.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace eng {
class Files;
}

namespace plumora {

struct Settings {
  nlohmann::json values = nlohmann::json::object();
  std::string gameURL;  ///< base address of the maker's server, ending in "/plumoraslots/"

  /// Shipped settings, then the override file (absolute or relative to the working directory)
  /// when given. Unreadable files count as empty.
  static Settings load(const eng::Files& files, const std::string& overrideFile);
};

}  // namespace plumora
