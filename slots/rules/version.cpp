// Anchors the rule and game libraries so they link even before a module lands.
namespace plumora {
const char* buildName() { return "1.09"; }
}  // namespace plumora
