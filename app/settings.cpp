#include "app/settings.h"

#include <fstream>
#include <sstream>

#include "engine/files.h"

namespace plumora {
namespace {

nlohmann::json readObject(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nlohmann::json::object();
  std::stringstream text;
  text << in.rdbuf();
  if (eng::Files::jsonDepth(text.str()) > eng::kMaxJsonDepth) return nlohmann::json::object();
  auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
  return parsed.is_object() ? parsed : nlohmann::json::object();
}

}  // namespace

Settings Settings::load(const eng::Files& files, const std::string& overrideFile) {
  Settings s;
  if (auto shipped = files.readJson("settings.json", eng::BaseDir::resources); shipped && shipped->is_object())
    s.values = *shipped;
  if (!overrideFile.empty()) s.values.update(readObject(overrideFile));
  if (auto it = s.values.find("gameURL"); it != s.values.end() && it->is_string()) s.gameURL = *it;
  return s;
}

}  // namespace plumora
