// The `device` module: which platform family the game runs on, fixed once at load
// from the model name and the environment the platform reports.
#pragma once

#include <string_view>

namespace plumora {

struct Device {
  bool isSimulator = false;
  bool isApple = false;
  bool isAndroid = false;
  bool isKindleFire = false;
  bool isNook = false;
  bool isGoogle = false;

  /// Flags for a model name ("iPhone", "Kindle Fire", "KFTHWI", ...) and an environment
  /// ("simulator", "device").
  static Device detect(std::string_view model, std::string_view environment);
};

}  // namespace plumora
