/*
 * Number and countdown formatting and width fitting work on their arguments alone, while the rest
 * goes through the engine, registries and screen metrics held by reference, which must therefore
 * outlive this object. The counter, drag scroller and spinner are built elsewhere and only get
 * those references passed on from here. The per-frame fit reuses the one-off width fit after
 * undoing its previous result.
 */
#include "app/helpers.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/display_config.h"
#include "app/registries.h"
#include "app/scroll_box.h"
#include "engine/engine.h"
#include "engine/files.h"

namespace plumora {

Helpers::Helpers(eng::Engine& engine, Registries& registries, const ScreenMetrics& screen)
    : engine_(engine), registries_(registries), screen_(screen) {}

std::string Helpers::groupDigits(std::string digits) {
  const size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
  // Walks from the right, so an inserted comma never shifts the positions still to come.
  // "-1234567" gets commas at 5 and then 2, giving "-1,234,567"; "-123" stops at once because i
  // equals start. The index is signed since size minus 3 is negative for short strings.
  for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > static_cast<std::ptrdiff_t>(start); i -= 3)
    digits.insert(static_cast<size_t>(i), 1, ',');
  return digits;
}

std::string Helpers::addThous(double n) {
  if (!std::isfinite(n)) return "0";
  char buf[400];
  // The largest double prints as 309 digits, so the buffer holds any finite value.
  std::snprintf(buf, sizeof buf, "%.0f", std::round(n) + 0.0);  // + 0.0 turns -0 into 0
  return groupDigits(buf);
}

void Helpers::checkWidth(eng::DisplayObject& obj, double width, double margin, bool uniform) {
  const double available = width - 2 * margin;
  const double own = obj.width();
  // With no positive room left the object keeps its size, as a zero or negative ratio would
  // collapse or mirror it.
  if (own <= available || available <= 0) return;
  const double ratio = available / own;
  if (uniform) {
    // The ratio replaces the current scale instead of multiplying it.
    obj.xScale = ratio;
    obj.yScale = ratio;
  } else {
    // Read before the width changes, so the new height comes from the original one.
    const double height = obj.height();
    obj.setWidth(available);
    obj.setHeight(height * ratio);
  }
}

eng::ListenerHandle Helpers::fitEachFrame(const std::shared_ptr<eng::Text>& text, double width) {
  // A weak reference keeps the listener from prolonging the text's life.
  std::weak_ptr<eng::Text> weak = text;
  return engine_.runtime().addEnterFrame(
      [weak, width] {
        auto t = weak.lock();
        if (!t) return;
        // Without this reset, a text that became shorter would stay shrunk.
        t->xScale = t->yScale = 1;
        checkWidth(*t, width, 0, true);
      },
      text);
}

void Helpers::countMe(const eng::ObjRef& counter, CountSource source, const std::shared_ptr<eng::Text>& text,
                      std::string suffix, double seconds) {
  // The qualifier is needed because the member hides the free function of the same name.
  plumora::countMe(engine_.runtime(), registries_, counter, std::move(source), text,
                   CountOptions{std::move(suffix), seconds});
}

std::string Helpers::returnTimer(int64_t futureSeconds) const { return returnTimer(futureSeconds, engine_.now()); }

std::string Helpers::returnTimer(int64_t futureSeconds, int64_t nowSeconds) {
  // A time already passed reads 00:00 rather than wrapping round.
  const int64_t r = futureSeconds > nowSeconds ? futureSeconds - nowSeconds : 0;
  const auto hours = r / 3600, minutes = (r % 3600) / 60, seconds = r % 60;
  char buf[48];
  if (r >= 3600)
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(minutes),
                  static_cast<long long>(seconds));
  else
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(seconds));
  return buf;
}

bool Helpers::fileExists(std::string_view name, eng::BaseDir base) const {
  if (name.empty()) return false;
  return engine_.files().exists(name, base);
}

void Helpers::dirExists(std::string_view path, eng::BaseDir base) const {
  namespace fs = std::filesystem;
  fs::path folder = engine_.files().dir(base);
  std::error_code ec;
  size_t pos = 0;
  while (pos <= path.size()) {
    // A last part without a slash ends at the path's size, which puts pos past the end and stops
    // the loop.
    const size_t slash = std::min(path.find('/', pos), path.size());
    const std::string_view name = path.substr(pos, slash - pos);
    pos = slash + 1;
    // Folders stay inside the base directory: empty, "." and ".." parts are skipped.
    if (name.empty() || name == "." || name == "..") continue;
    // Stops when the base is missing or the previous folder could not be made; errors are not
    // reported to the caller.
    if (!fs::is_directory(folder, ec)) return;
    folder /= std::string(name);
    fs::create_directory(folder, ec);
  }
}

void Helpers::scrollBoxH(const eng::ObjRef& container, const eng::ObjRef& content, double extraMargin) {
  plumora::scrollBoxH(engine_.runtime(), engine_.input(), container, content, extraMargin);
}

void Helpers::processTransitions(const std::vector<PendingTransition>& list) {
  for (const auto& entry : list) registries_.transition(entry.obj, entry.params);
}

std::shared_ptr<Spinner> Helpers::loader(bool noBackground) {
  return std::make_shared<Spinner>(engine_, registries_, screen_, noBackground);
}

// Lets the shuffle template in the header draw numbers while the engine is only forward-declared
// there.
int Helpers::drawIndex(int m, int n) { return engine_.random().random(m, n); }

}  // namespace plumora
