/*
 * Shows the past spins of the selected machine as a page laid over the pay table, and writes the
 * same history to a CSV file. show() hides what the table displays, adds a cover, then builds one
 * row per spin with a small grid, the lines that paid and the amounts. Scrolling moves the list
 * group inside a window that stays still. The rows are built once, so a spin recorded while the
 * page is open appears after the next show(). The back button removes the page and brings back
 * what was hidden.
 */
#include "slots/spin_history_view.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>

#include "app/helpers.h"
#include "app/theme.h"
#include "dialogs/templates.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/group.h"
#include "engine/input.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "model/spin_history.h"
#include "scenes/play_selection.h"
#include "slots/line_marks.h"
#include "slots/rules/paylines.h"

namespace plumora {
namespace {

constexpr const char* kKeys = "ui.payTable";
constexpr eng::Color kCream{1.0f, 0.95f, 0.82f, 1};
constexpr eng::Color kGold{1.0f, 0.8f, 0.25f, 1};
constexpr eng::Color kPanel{0.12f, 0.05f, 0.2f, 0.85f};

// Formats seconds since the epoch in the device's local time zone, without the year. localtime_r
// fills the caller's own struct instead of a shared static one.
std::string when(int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  char out[32];
  std::strftime(out, sizeof out, "%d %b %H:%M:%S", &tm);
  return out;
}

std::shared_ptr<eng::Text> label(const DialogServices& s, const eng::GroupRef& parent, const std::string& font,
                                 double size, const std::string& content, eng::TextAlign align, double x, double y) {
  eng::TextDef def;
  def.font = font;
  def.fontSize = size;
  def.align = align;
  auto t = s.engine.display().newText(parent, def);
  t->setText(content);
  // Makes x the left edge, the right edge or the middle of the text, so a right-aligned amount
  // grows to the left from its x.
  t->anchorX = align == eng::TextAlign::left ? 0 : align == eng::TextAlign::right ? 1 : 0.5;
  t->x = x;
  t->y = y;
  return t;
}

// A rounded button with a label; `name` names its group.
eng::GroupRef textButton(const DialogServices& s, const eng::GroupRef& parent, const std::string& name,
                         const std::string& caption, double x, double y, double w) {
  auto& display = s.engine.display();
  auto g = display.newGroup(parent);
  g->name = name;
  g->x = x;
  g->y = y;
  auto bg = display.newRoundedRect(g, 0, 0, w, 52, 16);
  bg->setFillColor(0.45f, 0.12f, 0.55f, 1);
  bg->strokeWidth = 3;
  bg->setStrokeColor(kGold);
  bg->isHitTestable = true;
  auto t = label(s, g, s.theme.text(std::string(kKeys) + ".footer").font, 24, caption, eng::TextAlign::center, 0, 0);
  t->setFillColor(kCream);
  return g;
}

std::string paidText(const SpinRecord& spin) {
  // An unset total means the pick game is still owed; a total of 0 is a played game and is shown
  // as 0.
  if (spin.bonusGame)
    return spin.bonusTotal ? "Pick game: " + Helpers::addThous(*spin.bonusTotal) : "Pick game: not played yet";
  if (spin.paidLines.empty()) return "No line paid";
  std::string out;
  for (const auto& p : spin.paidLines) {
    if (!out.empty()) out += "   ";
    out += "Line " + std::to_string(p.line) + ": " + Helpers::addThous(p.amount) + (p.freeSpins ? " free spins" : "");
  }
  return out;
}

}  // namespace

eng::GroupRef SpinHistoryView::show(const eng::GroupRef& table, eng::BaseDir directory) {
  // The setup is dereferenced just below, so this check has to come first. Callers get nullptr
  // when there is no table or no machine selected.
  if (!table || !selection_.selected()) return nullptr;
  const DialogServices& s = services_;
  auto& display = s.engine.display();
  const std::string& machine = selection_.selectedSlots;
  const rules::Setup& setup = *selection_.setup;
  const ThemeText body = s.theme.text(std::string(kKeys) + ".footer");
  const ThemeText heading = s.theme.text(std::string(kKeys) + ".special.title");

  // The table's own pages and buttons step aside while the list is up (its close button stays).
  std::vector<std::weak_ptr<eng::DisplayObject>> hidden;
  for (const auto& child : table->children())
    if (child->isVisible && child->name != "payTable.close" && child->name != "payTable.bg") {
      // Children that were already invisible are not recorded, so going back does not reveal them.
      // This runs before the page is created, or the page would hide itself.
      child->isVisible = false;
      hidden.push_back(child);
    }
  auto page = display.newGroup(table);
  page->name = "history";
  // Covers the table's pages and takes the taps meant for them.
  auto cover = display.newRoundedRect(page, 0, 0, 1140, 640, 30);
  cover->name = "history.bg";
  cover->setFillColor(0.2f, 0.07f, 0.3f, 1);
  cover->isHitTestable = true;
  cover->addTapListener([](eng::TapEvent&) { return true; });
  auto title = label(s, page, heading.font, 40, "HISTORY", eng::TextAlign::center, 0, -280);
  title->setFillColor(kGold);
  title->name = "history.title";

  const auto& spins = history_.of(machine);
  auto window = display.newContainer(page, kWidth, kHeight);
  window->name = "history.window";
  window->y = -10;
  auto list = display.newGroup(window);
  list->name = "history.list";
  const auto lines = rules::buildLines();
  // Coordinates in the window run from its centre, so the top edge is at minus half the height.
  const double top = -kHeight / 2;
  for (size_t i = 0; i < spins.size(); ++i) {
    // With three spins, i = 0 reads index 2, the last one recorded.
    const SpinRecord& spin = spins[spins.size() - 1 - i];  // newest first
    auto row = display.newGroup(list);
    row->name = "history.row" + std::to_string(i + 1);
    // The added half puts the row's centre half a row height below the top edge, so the first row
    // is not cut off.
    row->y = top + kRowHeight * (static_cast<double>(i) + 0.5);
    auto bg = display.newRoundedRect(row, 0, 0, kWidth - 10, kRowHeight - 8, 12);
    bg->setFillColor(kPanel);

    // The grid, small, with the lines that paid over it.
    auto grid = display.newGroup(row);
    grid->name = row->name + ".grid";
    // From the row's left edge: a margin of 14, room for the badges beside the lines, then half
    // the grid's width, as the grid is placed by its centre.
    grid->x = -kWidth / 2 + 14 + 2 * kBadge + kCell * spin.reels / 2.0;
    // Centres cells that count from 1. With 5 reels gx is -3 cells, so reels 1, 3 and 5 fall at
    // -2, 0 and 2 cells; with 3 rows the rows fall at -1, 0 and 1.
    const double gx = -kCell * (spin.reels + 1) / 2.0, gy = -kCell * (spin.rows + 1) / 2.0;
    for (int r = 1; r <= spin.reels; ++r)
      for (int t = 1; t <= spin.rows; ++t) {
        // The grid is stored reel by reel: with 3 rows, reel 2, row 1 is index 3.
        const int id = spin.grid[static_cast<size_t>((r - 1) * spin.rows + (t - 1))];
        // An id the machine's setup does not contain leaves its cell blank and is never passed to
        // setup.tile().
        const bool known = std::ranges::any_of(setup.tiles, [id](const rules::Symbol& sym) { return sym.id == id; });
        if (!known) continue;
        auto img =
            display.newImageRect(grid, "machines/" + machine + "/images/tiles/" + setup.tile(id).image.src + ".png",
                                 kCell - 2, kCell - 2, directory);
        img->x = gx + kCell * r;
        img->y = gy + kCell * t;
      }
    // Each map counts the badges already placed beside a row. A missing key starts at 0 and the
    // count is raised after use, so the first badge gets 0 and the second 1.
    std::map<int, int> starts, ends;  // badges stacked where paid lines share a row
    for (const auto& paid : spin.paidLines) {
      // Line numbers start at 1 and index the table as line - 1, so 0 or a number past the end
      // must be skipped before the lookup.
      if (paid.line < 1 || static_cast<size_t>(paid.line) > lines.size()) continue;
      std::vector<eng::Point> points;
      for (const auto& cell : lines[static_cast<size_t>(paid.line - 1)])
        if (cell.r <= spin.reels && cell.t <= spin.rows) points.push_back({gx + kCell * cell.r, gy + kCell * cell.t});
      // Cells outside the recorded grid were dropped above; a single point left over cannot form a
      // line.
      if (points.size() < 2) continue;
      const auto& cells = lines[static_cast<size_t>(paid.line - 1)];
      const int firstRow = cells.front().t, lastRow = cells.back().t;
      const double step = 2 * kBadge + 1;
      // The badge sits half a cell plus kBadge left of the first cell's centre, just outside the
      // grid; the other end mirrors this on the right.
      const lineMarks::End start{points.front(),
                                 {points.front().x - kCell / 2 - kBadge,
                                  points.front().y + lineMarks::stackShift(starts[firstRow]++, step, kCell)}};
      const lineMarks::End end{points.back(),
                               {points.back().x + kCell / 2 + kBadge,
                                points.back().y + lineMarks::stackShift(ends[lastRow]++, step, kCell)}};
      lineMarks::draw(display, grid, points, paid.line, start, end,
                      {.stroke = 3, .badge = kBadge, .fontSize = 14, .font = body.font, .color = kGold});
    }

    // Starts the text to the right of the grid and of the badges at the lines' right ends.
    const double textX = grid->x + kCell * spin.reels / 2.0 + 2 * kBadge + 16;
    auto head =
        label(s, row, body.font, 18,
              when(spin.time) + "    " + std::to_string(spin.lines) + " lines x " + Helpers::addThous(spin.lineBet) +
                  " = " + Helpers::addThous(spin.totalBet) + (spin.freeSpin ? " (free spin)" : ""),
              eng::TextAlign::left, textX, -26);
    head->name = row->name + ".bet";
    // The limit stops the text 200 short of the row's right edge, which leaves room for the
    // right-aligned win.
    Helpers::checkWidth(*head, kWidth / 2 - 200 - textX, 0, true);
    head->setFillColor(kCream);
    auto paid = label(s, row, body.font, 18, paidText(spin), eng::TextAlign::left, textX, 4);
    paid->name = row->name + ".lines";
    Helpers::checkWidth(*paid, kWidth / 2 - 230 - textX, 0, true);
    if (spin.freeSpins > 0) {
      auto fs = label(s, row, body.font, 18, std::to_string(spin.freeSpins) + " free spins won", eng::TextAlign::left,
                      textX, 32);
      fs->name = row->name + ".freeSpins";
      fs->setFillColor(kGold);
    }
    auto win = label(s, row, heading.font, 30, spin.win > 0 ? "WIN " + Helpers::addThous(spin.win) : "-",
                     eng::TextAlign::right, kWidth / 2 - 24, -14);
    win->name = row->name + ".win";
    win->setFillColor(spin.win > 0 ? kGold : kCream);
    auto balance = label(s, row, body.font, 16, "Balance " + Helpers::addThous(spin.balanceAfter),
                         eng::TextAlign::right, kWidth / 2 - 24, 26);
    balance->name = row->name + ".balance";
    balance->setFillColor(kCream);
  }
  if (spins.empty()) {
    auto none = label(s, window, body.font, 24, "No spins on this machine yet.", eng::TextAlign::center, 0, 0);
    none->name = "history.empty";
    none->setFillColor(kCream);
  }

  // Scrolling: the arrows, and a drag on the list; both stay within the list's ends.
  const double lowest = std::min(0.0, kHeight - kRowHeight * static_cast<double>(spins.size()));
  std::weak_ptr<eng::Group> weakList = list;
  auto scrollTo = [weakList, lowest](double y) {
    if (auto l = weakList.lock()) l->y = std::clamp(y, lowest, 0.0);
  };
  const ThemePicture arrow = s.theme.picture(std::string(kKeys) + ".dir");
  auto up = display.newImage(page, arrow.img);
  up->name = "history.up";
  up->x = kWidth / 2 + 50;
  up->y = -150;
  up->rotation = -90;
  // Raising y moves the list down and brings newer spins into view; the other arrow does the
  // opposite.
  dialogParts::button(s, up, [weakList, scrollTo] {
    if (auto l = weakList.lock()) scrollTo(l->y + kScrollStep);
  });
  auto down = display.newImage(page, arrow.img);
  down->name = "history.down";
  down->x = kWidth / 2 + 50;
  down->y = 130;
  down->rotation = 90;
  dialogParts::button(s, down, [weakList, scrollTo] {
    if (auto l = weakList.lock()) scrollTo(l->y - kScrollStep);
  });
  // The list's y when the touch began. It is shared because the listener uses it long after show()
  // has returned.
  auto drag = std::make_shared<double>(0);
  cover->addTouchListener([weakList, scrollTo, drag](eng::TouchEvent& e) {
    auto l = weakList.lock();
    if (!l) return true;
    if (e.phase == eng::TouchPhase::began) *drag = l->y;
    // Measured from the start of the touch, not added up per event: a list at -100 with the finger
    // 30 higher goes to -130.
    if (e.phase == eng::TouchPhase::moved) scrollTo(*drag + (e.y - e.yStart));
    return true;
  });

  eng::TextDef whereDef;
  whereDef.font = body.font;
  whereDef.fontSize = 16;
  whereDef.align = eng::TextAlign::center;
  whereDef.width = 480;  // a long path wraps rather than shrinks
  auto where = display.newText(page, whereDef);
  where->name = "history.exported";
  where->y = 280;
  where->setFillColor(kCream);
  std::weak_ptr<eng::Text> weakWhere = where;
  auto exportButton = textButton(s, page, "history.export", "EXPORT CSV", -380, 280, 200);
  // Captures `this`, so the view object must outlive the page.
  dialogParts::button(s, exportButton, [this, weakWhere] {
    const std::string path = exportCsv();
    if (auto w = weakWhere.lock()) {
      w->setText(path.empty() ? "The file could not be written." : "Saved to " + path);
    }
  });
  std::weak_ptr<eng::Group> weakPage = page;
  auto back = textButton(s, page, "history.back", "BACK", 400, 280, 160);
  s.engine.input().keys().add(back, eng::KeyRole::cancel);
  // The hidden children are held weakly, so one removed while the page was open is skipped.
  dialogParts::button(s, back, [weakPage, hidden] {
    if (auto p = weakPage.lock()) p->removeSelf();
    for (const auto& h : hidden)
      if (auto obj = h.lock()) obj->isVisible = true;
  });
  return page;
}

// Returns the full path of the written file, or an empty string when no machine is selected or the
// write fails; the export button tells the two outcomes apart by that. It reads the history at the
// moment of the call, so the file can hold spins newer than the list on screen.
std::string SpinHistoryView::exportCsv() const {
  const std::string& machine = selection_.selectedSlots;
  if (machine.empty()) return {};
  const std::string name = "spinHistory-" + machine + ".csv";
  const eng::Files& files = services_.engine.files();
  if (!files.writeText(name, spinHistoryCsv(machine, history_.of(machine)))) return {};
  return files.path(name).string();
}

}  // namespace plumora
