// The game's configuration values (identity, server address, outside-service
// identifiers and keys): built-in defaults, then the shipped "settings.json" in the
// resources, then a --settings file, each overriding only the keys it holds.
// Every key is known in advance with its type: a typo or a wrong type stops the
// start with a clear message instead of quietly falling back to a default.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {
class Files;
}

namespace plumora {

/// A settings file that cannot be read or holds an unknown key or a wrongly typed value.
/// The message names the file and the key, never the value (some values are secrets).
class SettingsError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct Settings {
  /// The built-in defaults.
  Settings() { refreshNamed(); }

  /// Every key with its default value; the type of each default is the key's type.
  static const nlohmann::json& defaults();
  /// Keys whose values must not appear in logs or messages.
  static bool isSecret(std::string_view key);

  /// The merged values: defaults, shipped file (if present), override file (if given; it
  /// must exist). Relative override paths are taken from the working directory.
  /// Throws SettingsError.
  static Settings load(const eng::Files& files, const std::string& overrideFile);
  /// Defaults with one JSON object applied on top (`source` names it in errors).
  static Settings fromJson(const nlohmann::json& overrides, const std::string& source = "settings");
  /// Applies another object's keys over these values; throws SettingsError.
  void apply(const nlohmann::json& overrides, const std::string& source);

  /// The value of a known key (throws std::out_of_range for an unknown one).
  const std::string& text(std::string_view key) const;
  bool flag(std::string_view key) const;

  nlohmann::json values = defaults();

  // The identity and the server address, read everywhere.
  std::string gameName;     ///< "Plumora Slots"
  std::string gameVersion;  ///< "1.09"
  std::string bundleID;     ///< prefix of the store product identifiers
  std::string appID;        ///< App Store identifier, 10 digits
  std::string fbAppID;      ///< social-network application identifier, 15 digits
  std::string gameURL;      ///< maker's server base address, ending in "/plumoraslots/"

private:
  void refreshNamed();
};

}  // namespace plumora
