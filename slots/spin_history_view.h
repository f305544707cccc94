// The spin history as the pay table shows it: the machine's last spins, newest first,
// each with its grid drawn small in the machine's own symbol pictures and the lines that
// paid drawn over it, in a list that scrolls; and an export of the list to a CSV file in
// the documents folder.
#pragma once

#include <string>

#include "engine/base_dir.h"
#include "engine/display.h"

namespace eng {
class Files;
}

namespace plumora {

struct DialogServices;
struct Selection;
class SpinHistory;

class SpinHistoryView {
public:
  static constexpr double kWidth = 960, kHeight = 440;  ///< the list's window
  static constexpr double kRowHeight = 116;
  static constexpr double kCell = 34;   ///< a symbol's edge in the small grid
  static constexpr double kBadge = 10;  ///< a line number's radius beside it
  static constexpr double kScrollStep = 3 * kRowHeight;

  SpinHistoryView(const DialogServices& services, const Selection& selection, const SpinHistory& history)
      : services_(services), selection_(selection), history_(history) {}

  /// The list as a page of the pay table `table`; its back button removes it.
  eng::GroupRef show(const eng::GroupRef& table, eng::BaseDir directory);
  /// Writes the selected machine's history to "spinHistory-<machine>.csv" in the documents
  /// folder; the file's path, or empty when it could not be written.
  std::string exportCsv() const;

private:
  const DialogServices& services_;
  const Selection& selection_;
  const SpinHistory& history_;
};

}  // namespace plumora
