/*
 * Sorts a device into platform families by case-sensitive matches on its model name.
 */
#include "app/device.h"

namespace plumora {

Device Device::detect(std::string_view model, std::string_view environment) {
  Device d;
  d.isSimulator = environment == "simulator";
  d.isApple = model.starts_with("iP");
  // Whatever lacks the "iP" prefix counts as Android, an empty name included.
  d.isAndroid = !d.isApple;
  d.isKindleFire = d.isAndroid && (model == "Kindle Fire" || model == "WFJWI" || model.starts_with("KF"));
  d.isNook = d.isAndroid && (model.starts_with("Nook") || model.starts_with("BNRV"));
  d.isGoogle = d.isAndroid && !d.isKindleFire && !d.isNook;
  return d;
}

}  // namespace plumora
