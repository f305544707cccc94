// Laying out and rendering a wrapped text against its length: a notice's message of a
// few hundred bytes up to 15 MB, wrapped at an alert's width. The cost should grow no
// faster than the length (and stop growing once the text is taller than a picture can be).
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/display.h"
#include "engine/engine.h"
#include "engine/testing.h"

int main() {
  using Clock = std::chrono::steady_clock;
  eng::testing::TestEngine t(PLUMORA_TEST_RESOURCES);
  auto& display = t->display();
  for (size_t bytes : {size_t(500), size_t(20) << 10, size_t(120) << 10, size_t(1) << 20, size_t(15) << 20}) {
    std::string text;
    while (text.size() < bytes) text += "Two new machines are waiting ";
    text.resize(bytes);
    eng::TextDef def;
    def.text = text;
    def.fontSize = 24;
    def.width = 500;
    const auto t0 = Clock::now();
    auto shown = display.newText(nullptr, def);
    const double height = shown->height();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("%9zu bytes: %9.2f ms, %7.0f units tall\n", bytes, ms, height);
    shown->removeSelf();
  }
}
