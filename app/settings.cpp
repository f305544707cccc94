/*
 * Builds the configuration by laying JSON objects over a built-in table that doubles as the
 * schema: its keys are the permitted ones and its values set the types. Each layer passes through
 * `apply`, which checks the whole object before merging it and then refreshes the plain string
 * members from the merged JSON.
 */
#include "app/settings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/files.h"

namespace plumora {
namespace {

// Keep in step with app/settings.json (a test compares the two).
const char* const kDefaults = R"({
  "gameName": "Plumora Slots",
  "gameVersion": "1.09",
  "bundleID": "co.quenfield.plumoraslots",
  "appID": "1049370215",
  "fbAppID": "415926535897932",
  "gameURL": "http://127.0.0.1:8765/plumoraslots/",
  "analyticsGameKey": "5c6bcf2d8a1e4b7f9d03a2e6c4b1f8a7",
  "analyticsSecretKey": "e1a07af5b938dd5dbd879a6038964c2bc9bc3752",
  "pushAppID": "7b3e9c2a-41d5-4f86-a0b7-3c9e5d1f2a64",
  "googleSenderID": "318204957621",
  "socialAPIBase": "",
  "socialAccount": "100001",
  "pushURL": "",
  "analyticsURL": "",
  "supportEmail": "support@quenfield.example",
  "developerPageURLiOS": "https://apps.apple.com/developer/quenfield/id1049370200",
  "developerPageURLAndroid": "https://play.google.com/store/apps/developer?id=Quenfield",
  "deviceID": "",
  "storeSimulation": "complete",
  "storePrice": "£SIM",
  "storePriceReloads": 0,
  "store": "simulated",
  "emulatedStoreProductsMs": 1000,
  "emulatedStoreMissing": []
})";

// Gets the default, not the offending value, so the message tells the expected type. Arrays read
// as lists of strings because sameType accepts no others.
const char* typeName(const nlohmann::json& v) {
  if (v.is_boolean()) return "true or false";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "a list of strings";
  return v.type_name();
}

// `a` is the default and `b` the candidate. JSON values keep integers and fractions as distinct
// types, so numbers are matched as a group: 999.5 may replace 1000. An empty list passes.
bool sameType(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) return true;
  // The list settings are lists of names: the game reads them as such.
  if (a.is_array() && b.is_array())
    return std::all_of(b.begin(), b.end(), [](const nlohmann::json& item) { return item.is_string(); });
  return a.type() == b.type();
}

nlohmann::json readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SettingsError("settings file " + path + " cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  // Runs on the raw text, so deep nesting is refused before a value tree is built.
  if (eng::Files::jsonDepth(text.str()) > eng::kMaxJsonDepth)
    throw SettingsError("settings file " + path + " is nested too deeply");
  auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded()) throw SettingsError("settings file " + path + " is not valid JSON");
  return parsed;
}

}  // namespace

const nlohmann::json& Settings::defaults() {
  static const nlohmann::json values = nlohmann::json::parse(kDefaults);
  return values;
}

bool Settings::isSecret(std::string_view key) { return key == "analyticsSecretKey"; }

void Settings::apply(const nlohmann::json& overrides, const std::string& source) {
  if (!overrides.is_object()) throw SettingsError(source + ": settings must be one JSON object");
  const nlohmann::json& known = defaults();
  // Checks every key before the merge, so a throw leaves the current values untouched.
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    auto def = known.find(it.key());
    if (def == known.end()) throw SettingsError(source + ": unknown setting \"" + it.key() + "\"");
    if (!sameType(*def, it.value()))
      throw SettingsError(source + ": setting \"" + it.key() + "\" must be " + typeName(*def));
  }
  // Replaces whole top-level values: a list in the override takes the place of the old list
  // instead of extending it.
  values.update(overrides);
  refreshNamed();
}

Settings Settings::fromJson(const nlohmann::json& overrides, const std::string& source) {
  Settings s;
  s.apply(overrides, source);
  return s;
}

Settings Settings::load(const eng::Files& files, const std::string& overrideFile) {
  Settings s;
  // The shipped file may be missing (a bare resource dir); the defaults then hold.
  const auto shipped = files.path("settings.json", eng::BaseDir::resources).string();
  if (files.exists("settings.json", eng::BaseDir::resources)) s.apply(readFile(shipped), shipped);
  if (!overrideFile.empty()) s.apply(readFile(overrideFile), overrideFile);
  return s;
}

// The reference points into `values`; an apply() that replaces the key invalidates it, so copy
// text that must outlive one.
const std::string& Settings::text(std::string_view key) const {
  return values.at(std::string(key)).get_ref<const std::string&>();
}

bool Settings::flag(std::string_view key) const { return values.at(std::string(key)).get<bool>(); }

// The members are copies, so this must follow each change to `values`. The constructor can call it
// because the default member initialiser has already filled `values`.
void Settings::refreshNamed() {
  gameName = text("gameName");
  gameVersion = text("gameVersion");
  bundleID = text("bundleID");
  appID = text("appID");
  fbAppID = text("fbAppID");
  gameURL = text("gameURL");
}

}  // namespace plumora
