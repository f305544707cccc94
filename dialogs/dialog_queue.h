// The dialog queue `dialogs` and its dialog host. Reward and offer requests are
// appended from many places and shown one at a time, strictly in list order, by
// `processDialogs`; a queued entry leaves the list only when the dialog showing it
// closes (or when the first-purchase badge replaces the whole list). The host made
// by `createDialog` is a full-screen blackout that swallows taps, with a template's
// content on top; screens that open a dialog directly use the same host.
//
// Entries are typed (dialog_types.h). A type is queued only once its template is
// installed: the queue refuses any other loudly when strict (tests) and logs it
// once otherwise, so nothing waits on, or is recorded for, a dialog that cannot show.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/dialog_types.h"
#include "engine/display_object.h"
#include "model/signal.h"

namespace eng {
class Engine;
}

namespace plumora {

class Analytics;
class Registries;
struct ScreenMetrics;
class DialogQueue;

/// One request in the queue: its payload picks the template.
struct DialogEntry {
  DialogEntry(DialogPayload p, int prio = 0) : payload(std::move(p)), priority(prio) {}

  DialogPayload payload;
  int priority = 0;  ///< carried along; the order is by position only
  /// Set by the queue when the entry is added; tells entries of the same type apart.
  uint64_t id = 0;

  DialogType type() const { return static_cast<DialogType>(payload.index()); }
  const char* typeName() const { return dialogTypeName(type()); }
  template <class T>
  const T& as() const {
    return std::get<T>(payload);
  }
};

/// A dialog on screen: the group holding the blackout and the template's content.
/// Held by its group, so it lives as long as the group; a host whose group is gone is inert.
class DialogHost {
public:
  static constexpr double kFadeInMs = 200;   ///< blackout alpha 0 -> 1
  static constexpr double kFadeOutMs = 300;  ///< closeDialog: host alpha -> 0
  static constexpr const char* kBlackout = "images/dialogs/blackout.png";

  /// The host's group (nullptr once removed). Content goes in here; (0, 0) is the screen
  /// centre once the host is placed there.
  eng::GroupRef group() const;
  /// True when processDialogs opened the host for the head entry.
  bool fromQueue() const { return fromQueue_; }
  /// The entry this host shows (queue-opened hosts only).
  const std::optional<DialogEntry>& entry() const { return entry_; }
  /// Fades the host out over 300 ms and removes it; a queue-opened host then takes its
  /// entry off the queue and, when processNext is true, shows the next entry.
  /// Calls after the first (or on a removed host) change nothing.
  void closeDialog(bool processNext = false);
  /// True once closeDialog has started (the fade may still run).
  bool closing() const { return closing_; }
  /// True once the group has been removed (by closeDialog or by anyone else).
  bool removed() const;

private:
  friend class DialogQueue;
  DialogQueue* queue_ = nullptr;
  std::weak_ptr<eng::Group> group_;
  bool fromQueue_ = false;
  bool closing_ = false;
  std::optional<DialogEntry> entry_;
};
using HostRef = std::shared_ptr<DialogHost>;

/// A dialog came on screen: from the queue (with its entry's type) or opened directly.
struct DialogOpened {
  std::optional<DialogType> type;  ///< empty for a host a screen opened itself
};

/// Fills a host for an entry (`dialogTemplates.levelUp`, ...).
using DialogTemplate = std::function<void(const HostRef& host, const DialogEntry& entry)>;
/// The pictures a template shows, asked when an entry is next to open (the theme is built by then).
using DialogPictures = std::function<std::vector<std::string>()>;

/// The queue `dialogs` with `createDialog`, `processDialogs`, `dialogTemplates` and `dialog`.
class DialogQueue {
public:
  /// `strict`: refusing a type without a template throws (tests) instead of logging it once.
  DialogQueue(eng::Engine& engine, Registries& registries, const ScreenMetrics& screen, Analytics& analytics,
              bool strict = false);
  /// Removes the hosts still on screen; they become inert.
  ~DialogQueue();
  DialogQueue(const DialogQueue&) = delete;
  DialogQueue& operator=(const DialogQueue&) = delete;

  // --- the list --------------------------------------------------------
  /// Appends an entry at the end. False (and refused) when its type has no template.
  bool append(DialogEntry entry);
  /// Inserts at a 1-based position (1 = head, 2 = behind the head); clamped to the list.
  bool insertAt(size_t position, DialogEntry entry);
  /// Replaces the whole queue by a list holding this one entry (the first-purchase badge).
  bool replaceAll(DialogEntry entry);
  const std::deque<DialogEntry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  /// The head entry, or nullptr.
  const DialogEntry* head() const { return entries_.empty() ? nullptr : &entries_.front(); }

  // --- hosts and dispatch ----------------------------------------------
  /// A host with its blackout (faded in over 200 ms) on the stage, not yet placed.
  /// The caller positions it (the screen centre) and inserts content.
  HostRef createDialog();
  /// Shows the head entry in a new host placed at the screen centre and sends
  /// "Dialogs:{type}:shown". Does nothing when the queue is empty or while a dialog opened
  /// from the queue is still on screen (so a stray call never opens a second host for the
  /// head entry).
  void processDialogs();
  /// Installs the template of a type (its module does, when it is built), with the pictures
  /// it shows: they are decoded in the background once an entry of the type is the next to
  /// open, so that the frame it opens on only makes their textures.
  void install(DialogType type, DialogTemplate fill, DialogPictures pictures = {});
  /// True once the type's template is installed: only then may its entries be queued.
  bool hasTemplate(DialogType type) const;
  /// The host last opened by processDialogs or by a screen opening a dialog directly.
  std::weak_ptr<DialogHost> dialog;
  /// The queue-opened host on screen, if any.
  HostRef openQueueHost() const;
  /// Sent once a host is on screen with its content (a direct one: as it is made).
  Signal<DialogOpened, DialogQueue> opened;

  eng::Engine& engine() const { return engine_; }
  Registries& registries() const { return registries_; }
  const ScreenMetrics& screen() const { return screen_; }

private:
  friend class DialogHost;
  void finishClose(DialogHost& host, bool processNext);
  /// Decodes in the background the pictures of the entry that opens next.
  void preloadNext();
  void removeEntry(uint64_t id);
  HostRef newHost();

  eng::Engine& engine_;
  Registries& registries_;
  const ScreenMetrics& screen_;
  Analytics& analytics_;
  bool accept(const DialogEntry& entry);

  std::array<DialogTemplate, kDialogTypeCount> templates_;
  std::array<DialogPictures, kDialogTypeCount> pictures_;
  bool strict_;
  std::array<bool, kDialogTypeCount> refusalLogged_{};
  std::deque<DialogEntry> entries_;
  std::vector<std::weak_ptr<DialogHost>> hosts_;
  uint64_t nextId_ = 1;
};

}  // namespace plumora
