/*
 * Builds the pay table as one tree of display groups under a dialog frame and leaves its buttons
 * to run it afterwards. The symbols of the selected setup are split by type into two pages, which
 * both exist from the start and are switched by alpha alone. Positions come mostly from theme
 * numbers, with rows and columns centred by arithmetic on the symbol count. The button handlers
 * outlive the building call, so they reach the display objects through weak references and do
 * nothing once those are gone.
 */
#include "slots/pay_table.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "app/display_config.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/theme.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "platform/analytics.h"
#include "scenes/play_selection.h"
#include "slots/jackpots.h"

namespace plumora {
namespace {

constexpr const char* kKeys = "ui.payTable";

// Works byte by byte. The cast to unsigned char matters because std::toupper is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

/// The counts 5 down to 1 whose pay is above 0.
std::vector<int> paidCounts(const rules::Symbol& symbol) {
  // Counts without a pay leave no gap: a symbol that pays for 5 and 3 but not for 4 gives {5, 3},
  // so the callers can stack the lines evenly.
  std::vector<int> counts;
  for (int count = 5; count >= 1; --count)
    if (symbol.payFor(count) > 0) counts.push_back(count);
  return counts;
}

}  // namespace

std::string PayTable::payLine(int count, int64_t amount) {
  return std::to_string(count) + " = " + Helpers::addThous(amount);
}

eng::GroupRef PayTable::createPayTable(int lines, eng::BaseDir directory) {
  // This check has to come before the setup is dereferenced below. Callers must expect a null
  // group here and also when the dialog has no frame.
  if (!selection_.selected()) return nullptr;
  const DialogServices& s = services_;
  const Theme& theme = s.theme;
  const std::string t = kKeys;
  const rules::Setup& setup = *selection_.setup;
  const std::string& machine = selection_.selectedSlots;
  auto& display = s.engine.display();

  s.analytics.designEvent("Machines:" + machine + ":payTable");
  HostRef host = queue_.createDialog();
  auto frame = host->group();
  if (!frame) return nullptr;
  frame->x = queue_.screen().centerX;
  frame->y = queue_.screen().centerY;
  auto table = display.newGroup(frame);
  table->name = "payTable";

  dialogParts::picture(s, table, t + ".bg")->name = "payTable.bg";
  // Looked up once for both pages. When there is no entry for this machine and number of lines,
  // the footer lambda adds nothing.
  const auto figures = certification_.find(machine, lines);
  // This lambda and symbolImage capture locals by reference, so they may only be called while the
  // table is being built and must not be stored in a button handler.
  auto footer = [&](const eng::GroupRef& page) {
    if (!figures) return;
    auto line = dialogParts::text(s, page, t + ".footer", certificationLine(*figures, lines));
    line->name = "payTable.footer";
  };
  auto symbolImage = [&](const eng::GroupRef& parent, const rules::Symbol& symbol, double edge, double x, double y) {
    auto img = display.newImageRect(parent, "machines/" + machine + "/images/tiles/" + symbol.image.src + ".png", edge,
                                    edge, directory);
    img->name = "payTable.symbol." + std::to_string(symbol.id);
    img->x = x;
    img->y = y;
    return img;
  };

  // Page 1: scatter, wild and bonus, one column each, centred on (special.x, special.y).
  auto page1 = display.newGroup(table);
  page1->name = "payTable.page1";
  {
    const std::string k = t + ".special";
    const double width = theme.number(k + ".columns.width");
    const double step = width + theme.number(k + ".columns.margin");
    const ThemeText title = theme.text(k + ".title"), text = theme.text(k + ".text");
    const double payHeight = theme.number(k + ".payHeight");
    // Holds pointers into setup.tiles rather than copies, so they are good only while that
    // container stays unchanged; nothing keeps them after the page is built.
    std::vector<const rules::Symbol*> special;
    for (const auto& symbol : setup.tiles)
      if (symbol.type != rules::SymbolType::regular) special.push_back(&symbol);
    // Centres the row of columns: with x = 0, step 200 and three symbols, first is -200 and the
    // columns stand at -200, 0 and 200. The size is cast before 1 is subtracted, so an empty list
    // does not wrap round as an unsigned number.
    const double first = theme.number(k + ".x") - step * (static_cast<double>(special.size()) - 1) / 2;
    for (size_t i = 0; i < special.size(); ++i) {
      const rules::Symbol& symbol = *special[i];
      auto column = display.newGroup(page1);
      column->name = "payTable.column." + symbol.name;
      column->x = first + step * static_cast<double>(i);
      column->y = theme.number(k + ".y");
      symbolImage(column, symbol, width, 0, 0);
      auto name = display.newText(column, title.textDef(eng::TextAlign::center));
      name->setText(upper(symbol.name));
      name->name = column->name + ".title";
      name->x = title.x;
      name->y = title.y;
      eng::TextDef wrapped = text.textDef(eng::TextAlign::left);
      // A fixed width lets long descriptions wrap, so their height differs from symbol to symbol.
      wrapped.width = width;
      auto description = display.newText(column, wrapped);
      description->setText(symbol.description);
      description->name = column->name + ".description";
      description->anchorX = description->anchorY = 0;
      description->x = text.x;
      description->y = text.y;
      // The pay for five decides whether the column lists pays at all; without it the column ends
      // at the description.
      if (symbol.payFor(5) <= 0) continue;
      // The height must be read after setText, since the pay lines start below the description as
      // it was actually laid out.
      double y = text.y + description->height() + kFirstPayGap;
      for (int count : paidCounts(symbol)) {
        auto pay = display.newText(column, text.textDef(eng::TextAlign::left));
        pay->setText(payLine(count, symbol.payFor(count)));
        pay->name = column->name + ".pay";
        pay->anchorX = 0;
        pay->x = text.x;
        pay->y = y;
        y += payHeight;
      }
    }
    footer(page1);
  }

  // Page 2, hidden at first: the regular symbols in a grid, each row centred on tiles.x.
  auto page2 = display.newGroup(table);
  page2->name = "payTable.page2";
  // Has to agree with the page index starting at 0 further down, which takes page 1 as the visible
  // one.
  page2->alpha = 0;
  {
    const std::string k = t + ".tiles";
    const double width = theme.number(k + ".columns.width");
    const double colStep = width + theme.number(k + ".columns.margin");
    // At least one per row, because perRow is a divisor below.
    const int perRow = std::max(1, static_cast<int>(theme.number(k + ".columns.max")));
    const double rowStep = theme.number(k + ".rows.height") + theme.number(k + ".rows.margin");
    const ThemeText text = theme.text(k + ".text");
    const double lineHeight = theme.number(k + ".text.height");
    std::vector<const rules::Symbol*> regular;
    for (const auto& symbol : setup.tiles)
      if (symbol.type == rules::SymbolType::regular) regular.push_back(&symbol);
    const int n = static_cast<int>(regular.size());
    // Rounds up so that a part-filled row counts: 8 symbols at 3 per row give (8 + 2) / 3 = 3
    // rows.
    const int rows = (n + perRow - 1) / perRow;
    const bool jackpot = !s.jackpots.positionsFor(selection_.selectedSlotsID).empty();
    for (int i = 0; i < n; ++i) {
      const rules::Symbol& symbol = *regular[static_cast<size_t>(i)];
      const int row = i / perRow, col = i % perRow;
      // The last row may be shorter: with 8 symbols at 3 per row, row 2 holds min(3, 8 - 6) = 2.
      const int inRow = std::min(perRow, n - row * perRow);
      auto cell = display.newGroup(page2);
      cell->name = "payTable.cell." + std::to_string(symbol.id);
      // Offsets are taken from the middle of this row: three cells get -1, 0 and 1 steps, two
      // cells get -0.5 and 0.5. Dividing by 2.0 keeps the half step that integer division would
      // lose. The rows are centred on tiles.y in the same way.
      cell->x = theme.number(k + ".x") + colStep * (col - (inRow - 1) / 2.0);
      cell->y = theme.number(k + ".y") + rowStep * (row - (rows - 1) / 2.0);
      symbolImage(cell, symbol, width, 0, 0);
      double y = text.y;
      // Limits the jackpot mark to one per cell. As the mark is made inside the pay loop, a last
      // symbol with no paid count shows none.
      bool firstLine = true;
      for (int count : paidCounts(symbol)) {
        auto pay = display.newText(cell, text.textDef(eng::TextAlign::center));
        pay->setText(payLine(count, symbol.payFor(count)));
        pay->name = cell->name + ".pay";
        pay->x = text.x;
        pay->y = y;
        // The jackpot mark: on the last regular symbol, beside its first pay line.
        if (jackpot && i == n - 1 && firstLine) {
          auto mark = display.newImage(cell, theme.string(k + ".jackpot.img"));
          mark->name = "payTable.jackpot";
          mark->x = theme.number(k + ".jackpot.x");
          mark->y = theme.number(k + ".jackpot.y");
          auto win = display.newText(cell, text.textDef(eng::TextAlign::right));
          win->setText(kJackpotMark);
          win->name = "payTable.jackpot.text";
          win->setFillColor(theme.color(k + ".jackpot.text.color"));
          win->anchorX = 1;
          win->x = theme.number(k + ".jackpot.text.x");
          win->y = y;
        }
        firstLine = false;
        y += lineHeight;
      }
    }
    footer(page2);
  }

  // The arrows: every page to alpha 0, the new one to 1; both ends wrap round.
  auto pages = std::make_shared<std::vector<eng::WeakObj>>(std::vector<eng::WeakObj>{page1, page2});
  // Shared because each arrow's handler holds its own copy of turn; with a plain captured index
  // the two arrows would count separately. The pages are held weakly, so the handlers do not keep
  // them alive.
  auto current = std::make_shared<size_t>(0);
  auto turn = [pages, current](int by) {
    // Going back adds n before subtracting 1, as size_t cannot go below zero: from page 0 of 2, (0
    // + 2 - 1) % 2 = 1.
    const size_t n = pages->size();
    *current = by > 0 ? (*current + 1) % n : (*current + n - 1) % n;
    for (size_t i = 0; i < n; ++i)
      if (auto p = (*pages)[i].lock()) p->alpha = i == *current ? 1 : 0;
  };
  const ThemePicture dir = theme.picture(t + ".dir");
  auto next = display.newImage(table, dir.img);
  next->name = "payTable.next";
  next->x = dir.x;
  next->y = dir.y;
  dialogParts::button(s, next, [turn] { turn(1); });
  auto previous = display.newImage(table, dir.img);
  previous->name = "payTable.previous";
  // The same picture serves both arrows, mirrored to the other side and turned half round.
  previous->x = -dir.x;
  previous->y = dir.y;
  previous->rotation = 180;
  dialogParts::button(s, previous, [turn] { turn(-1); });

  // The machine's last spins, on a page over the others.
  auto historyButton = display.newGroup(table);
  historyButton->name = "payTable.history";
  historyButton->x = theme.number(t + ".history.x", -470);
  historyButton->y = theme.number(t + ".history.y", -300);
  {
    auto bg = display.newRoundedRect(historyButton, 0, 0, 190, 52, 16);
    bg->setFillColor(0.45f, 0.12f, 0.55f, 1);
    bg->strokeWidth = 3;
    bg->setStrokeColor(1.0f, 0.8f, 0.25f, 1);
    bg->isHitTestable = true;
    auto caption = display.newText(historyButton, theme.text(t + ".footer").textDef(eng::TextAlign::center));
    caption->name = "payTable.history.text";
    caption->setText("HISTORY");
  }
  // The handler belongs to a button inside the table, so a strong reference could let the table
  // keep itself alive. The handler also captures this, so the PayTable must outlive the button.
  std::weak_ptr<eng::Group> weakTable = table;
  dialogParts::button(s, historyButton, [this, weakTable, directory] {
    if (auto g = weakTable.lock()) history_.show(g, directory);
  });

  // The close button fades the whole table out, then removes it.
  auto close = dialogParts::picture(s, table, t + ".button");
  close->name = "payTable.close";
  s.engine.input().keys().add(close, eng::KeyRole::cancel);
  eng::WeakObj weakFrame = frame;
  // Capturing this reference by reference binds to the services' own object, not to the local
  // name, so the handler can still use it after the function returns, as long as the services
  // live.
  Registries& registries = s.registries;
  dialogParts::button(s, close, [weakFrame, &registries] {
    auto f = weakFrame.lock();
    // The flag is kept on the frame, so a second press during the 500 ms fade returns here and
    // does not start another transition.
    if (!f || f->flag("closing")) return;
    f->setFlag("closing", true);
    eng::TweenDef fade;
    fade.time = kCloseFadeMs;
    fade.alpha = 0;
    // Locks again instead of keeping f, since the frame may have been removed by other means
    // before the fade ends.
    fade.onComplete = [weakFrame] {
      if (auto g = weakFrame.lock()) g->removeSelf();
    };
    registries.transition(f, std::move(fade));
  });
  return frame;
}

}  // namespace plumora
