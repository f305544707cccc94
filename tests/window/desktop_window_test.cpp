// The desktop window in a real X server (Xvfb, started here; the test is skipped when it
// cannot start): resized and full screen with the window's own pixels as proof, and its size,
// place and full screen given back at the next launch. Pictures go to window-shots/ in the
// build folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/testing.h"

// A real X display brings in the desktop's own libraries (the input method over D-Bus and
// GLib, modules unloaded before the exit), which keep allocations to the end of the process
// where the leak check cannot name them. This program alone opens a display; every other test
// program keeps the leak check.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace plumora::testing {
namespace {

constexpr int kScreenW = 1600, kScreenH = 1000;

/// An X server of our own on a free display number.
class Xvfb {
public:
  Xvfb() {
    for (int n = 70 + int(getpid() % 200); n < 400 && pid_ <= 0; n += 7) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (std::filesystem::exists(socket) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      const std::string display = ":" + std::to_string(n);
      const std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
      pid_ = fork();
      if (pid_ == 0) {
        execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", (char*)nullptr);
        _exit(127);
      }
      for (int i = 0; i < 100 && pid_ > 0; ++i) {
        if (std::filesystem::exists(socket)) {
          display_ = display;
          return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;  // it gave up (display taken)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

private:
  pid_t pid_ = -1;
  std::string display_;
};

std::string shotDir() {
  const std::string dir = std::string(PLUMORA_BINARY_DIR) + "/window-shots";
  std::filesystem::create_directories(dir);
  return dir;
}

/// One launch of the game in a window on the X server, documents in `docs`.
struct Launch {
  explicit Launch(const std::string& docs) {
    eng::EngineConfig cfg = eng::testing::headlessConfig(docs, PLUMORA_TEST_RESOURCES);
    cfg.headless = false;
    engine = std::make_unique<eng::Engine>(cfg);
    const std::string settings = docs + "/test-settings.json";
    std::ofstream(settings) << R"({"gameURL": "http://127.0.0.1:1/plumoraslots/"})";
    game = std::make_unique<Game>(*engine, GameOptions{settings});
    game->start();
    driver = std::make_unique<eng::Driver>(*engine);
    driver->advance(300);
  }
  ~Launch() {
    driver.reset();
    game.reset();
    engine.reset();
  }
  eng::WindowEvent place() const { return *engine->display().windowPlacement(); }
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<Game> game;
  std::unique_ptr<eng::Driver> driver;
};

class DesktopWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!x_.display().empty()) {
      setenv("DISPLAY", x_.display().c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    if (x_.display().empty()) GTEST_SKIP() << "Xvfb could not start";
  }
  Xvfb x_;
  eng::testing::TempDir docs_{"plumora-window"};
};

bool dark(uint32_t argb) { return ((argb >> 16) & 0xff) < 8 && ((argb >> 8) & 0xff) < 8 && (argb & 0xff) < 8; }

TEST_F(DesktopWindowTest, ResizedAndFullScreenWindowsShowTheWholeGameAndComeBackAtTheNextLaunch) {
  const std::string dir = shotDir();
  {
    Launch run(docs_.path());
    if (run.engine->display().headless()) GTEST_SKIP() << "no window on this X server";
    run.driver->advance(2200);  // the lobby
    ASSERT_EQ(run.engine->scenes().currentSceneName(), "menu");

    // A taller shape than the content's: letterboxed, nothing cropped.
    ASSERT_TRUE(run.engine->display().placeWindow(120, 90, 1000, 760));
    run.driver->advance(700);
    const eng::WindowEvent resized = run.place();
    EXPECT_EQ(resized.w, 1000);
    EXPECT_EQ(resized.h, 760);
    ASSERT_TRUE(run.driver->shot(dir + "/resized.png"));
    const auto shot = eng::testing::readPicture(dir + "/resized.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1000);
    EXPECT_EQ(shot->height, 760);
    EXPECT_TRUE(dark(shot->at(500, 3)));     // the band above the content
    EXPECT_TRUE(dark(shot->at(500, 756)));   // and below
    EXPECT_FALSE(dark(shot->at(500, 380)));  // the lobby
    const eng::Bounds seen = run.engine->display().visibleBounds();
    EXPECT_EQ(seen.xMin, 0);
    EXPECT_EQ(seen.xMax, run.engine->display().contentWidth());
    // A click maps back through the bands to the same content point.
    const eng::Point mid = run.engine->display().windowToContent(500, 380);
    EXPECT_NEAR(mid.x, run.engine->display().contentWidth() / 2.0, 1);
    EXPECT_NEAR(mid.y, run.engine->display().contentHeight() / 2.0, 1);

    ASSERT_TRUE(run.driver->key("f11"));
    run.driver->advance(700);
    EXPECT_TRUE(run.place().fullScreen);
    EXPECT_EQ(run.place().w, kScreenW);
    EXPECT_EQ(run.place().h, kScreenH);
    ASSERT_TRUE(run.driver->shot(dir + "/fullscreen.png"));
    EXPECT_EQ(eng::testing::readPicture(dir + "/fullscreen.png")->width, kScreenW);
    // What the X server itself shows.
    const std::string grab = "import -display " + std::string(getenv("DISPLAY")) + " -window root " + dir +
                             "/fullscreen-screen.png 2>/dev/null";
    if (std::system(grab.c_str()) == 0) {
      const auto screen = eng::testing::readPicture(dir + "/fullscreen-screen.png");
      ASSERT_TRUE(screen);
      EXPECT_FALSE(dark(screen->at(kScreenW / 2, kScreenH / 2)));
    }

    // Alt-Enter goes back to the window where it was.
    ASSERT_TRUE(run.driver->key("alt+return"));
    run.driver->advance(700);
    EXPECT_FALSE(run.place().fullScreen);
    EXPECT_EQ(run.place().w, 1000);
    EXPECT_EQ(run.place().h, 760);
    const PlayerSettings::Window kept = run.game->playerSettings.get().window;
    EXPECT_TRUE(kept.known);
    EXPECT_EQ(kept.x, resized.x);
    EXPECT_EQ(kept.y, resized.y);
    EXPECT_EQ(kept.w, 1000);
    EXPECT_EQ(kept.h, 760);
    EXPECT_FALSE(kept.fullScreen);
  }
  {
    Launch again(docs_.path());
    const eng::WindowEvent back = again.place();
    EXPECT_EQ(back.w, 1000);
    EXPECT_EQ(back.h, 760);
    EXPECT_EQ(back.x, 120);
    EXPECT_EQ(back.y, 90);
    EXPECT_FALSE(back.fullScreen);
    // Left in full screen, it opens in full screen.
    ASSERT_TRUE(again.driver->key("f11"));
    again.driver->advance(700);
  }
  {
    Launch third(docs_.path());
    third.driver->advance(300);
    EXPECT_TRUE(third.place().fullScreen);
  }
}

TEST_F(DesktopWindowTest, APlaceOnNoDisplayIsNotRestored) {
  {
    std::ofstream(docs_.file("playerSettings.json"))
        << R"({"window": {"x": 5000, "y": 4000, "w": 900, "h": 600, "fullScreen": false}})";
  }
  Launch run(docs_.path());
  if (run.engine->display().headless()) GTEST_SKIP() << "no window on this X server";
  const eng::WindowEvent w = run.place();
  EXPECT_LT(w.x + w.w, kScreenW + 1);
  EXPECT_LT(w.y + w.h, kScreenH + 1);
  EXPECT_FALSE(run.engine->display().placeWindow(5000, 4000, 900, 600));
}

}  // namespace
}  // namespace plumora::testing
