/*
 * Builds a machine's theme record by filling in what depends on its name and on the three choices,
 * and leaving every other field at the default in MachineTheme. Machine pictures sit at the same
 * relative paths for each machine, so the name alone decides them; the two bars come from a
 * directory shared by all.
 */
#include "machines/theme.h"

namespace plumora::machines {

MachineTheme makeTheme(const std::string& name, const ThemeChoice& choice) {
  MachineTheme t;
  t.machine = name;
  const std::string dir = "machines/" + name;
  const char* pictures[] = {"/images/layout/bg.png",
                            "/images/layout/slots-bg.png",
                            "/images/layout/slots-frame.png",
                            "/images/bonus/hiddenItem/bonus-bg.png",
                            "/images/bonus/hiddenItem/item.png",
                            "/images/bonus/hiddenItem/ends.png",
                            "/images/bonus/hiddenItem/all.png"};
  for (const char* p : pictures) t.filesToDownload.push_back(dir + p);
  for (const char* p : pictures) {
    std::string hi = dir + p;
    hi.insert(hi.size() - 4, "@2x");
    t.filesToDownload.push_back(hi);
  }
  t.filesToDownload.push_back(dir + "/music/spin.wav");

  t.musicLooped = choice.musicLooped;
  t.reelDelay = choice.reelDelay;
  // The default geometry gives 180 × 5 = 900 by 180 × 3 = 540 units.
  t.slotBG = {dir + "/images/layout/slots-bg.png", t.tileWidth * t.reelAmount, t.tileHeight * t.tileAmount};
  t.slotFrame = {dir + "/images/layout/slots-frame.png", 0, 0};
  t.topBar = {"images/ui/top-bar.png", 1365, 95};
  t.bottomBar = {"images/ui/bottom-bar.png", 1365, 135};
  t.bonusGames = {"hiddenItem", "wheel"};
  const std::string bonusDir = dir + "/images/bonus/hiddenItem/";
  t.hiddenItem.bg = bonusDir + "bonus-bg.png";
  t.hiddenItem.item = bonusDir + "item.png";
  t.hiddenItem.ends = bonusDir + "ends.png";
  t.hiddenItem.all = bonusDir + "all.png";
  t.hiddenItem.color = choice.bonusColor;
  t.background = {dir + "/images/layout/bg.png", 1365, 768};
  return t;
}

}  // namespace plumora::machines
