#include "dialogs/dialog_queue.h"

#include <algorithm>
#include <any>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "app/display_config.h"
#include "app/registries.h"
#include "engine/engine.h"
#include "platform/analytics.h"

namespace plumora {
namespace {

constexpr const char* kHostField = "dialogHost";

}  // namespace

eng::GroupRef DialogHost::group() const {
  auto g = group_.lock();
  return g && !g->isRemoved() ? g : nullptr;
}

bool DialogHost::removed() const { return group() == nullptr; }

void DialogHost::closeDialog(bool processNext) {
  auto g = group();
  if (!g || closing_ || !queue_) return;
  closing_ = true;
  DialogQueue* queue = queue_;
  std::weak_ptr<eng::Group> weak = g;
  eng::TweenDef fade;
  fade.time = kFadeOutMs;
  fade.alpha = 0;
  // The tween does not complete on a group removed meanwhile, so nothing runs twice.
  fade.onComplete = [queue, weak, processNext] {
    auto group = weak.lock();
    if (!group || group->isRemoved()) return;
    auto host = std::any_cast<HostRef>(group->field(kHostField));
    queue->finishClose(*host, processNext);
  };
  queue->registries().transition(g, std::move(fade));
}

DialogQueue::DialogQueue(eng::Engine& engine, Registries& registries, const ScreenMetrics& screen, Analytics& analytics,
                         bool strict)
    : engine_(engine), registries_(registries), screen_(screen), analytics_(analytics), strict_(strict) {}

void DialogQueue::install(DialogType type, DialogTemplate fill, DialogPictures pictures) {
  templates_[static_cast<size_t>(type)] = std::move(fill);
  pictures_[static_cast<size_t>(type)] = std::move(pictures);
}

bool DialogQueue::hasTemplate(DialogType type) const {
  return static_cast<bool>(templates_[static_cast<size_t>(type)]);
}

bool DialogQueue::accept(const DialogEntry& entry) {
  if (hasTemplate(entry.type())) return true;
  const std::string why = std::string("dialog type \"") + entry.typeName() + "\" has no template: not queued";
  if (strict_) throw std::logic_error(why);
  if (!std::exchange(refusalLogged_[static_cast<size_t>(entry.type())], true))
    std::fprintf(stderr, "%s\n", why.c_str());
  return false;
}

DialogQueue::~DialogQueue() {
  for (auto& weak : hosts_) {
    if (auto host = weak.lock()) {
      host->queue_ = nullptr;
      if (auto g = host->group()) g->removeSelf();
    }
  }
}

void DialogQueue::preloadNext() {
  // The entry that opens next: the head, or the one behind the dialog on screen. Only that
  // one, so that a queue left unshown holds one dialog's pictures, not every one's.
  const HostRef open = openQueueHost();
  const std::optional<DialogEntry>* showing = open ? &open->entry() : nullptr;
  for (const auto& entry : entries_) {
    if (showing && *showing && (*showing)->id == entry.id) continue;
    const DialogPictures& pictures = pictures_[static_cast<size_t>(entry.type())];
    std::vector<std::string> list = pictures ? pictures() : std::vector<std::string>{};
    list.push_back(DialogHost::kBlackout);
    engine_.display().preload(list);
    return;
  }
}

bool DialogQueue::append(DialogEntry entry) {
  if (!accept(entry)) return false;
  entry.id = nextId_++;
  entries_.push_back(std::move(entry));
  preloadNext();
  return true;
}

bool DialogQueue::insertAt(size_t position, DialogEntry entry) {
  if (!accept(entry)) return false;
  entry.id = nextId_++;
  const size_t index = std::min(position < 1 ? 0 : position - 1, entries_.size());
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
  preloadNext();
  return true;
}

bool DialogQueue::replaceAll(DialogEntry entry) {
  if (!accept(entry)) return false;
  entries_.clear();
  return append(std::move(entry));
}

HostRef DialogQueue::createDialog() {
  HostRef host = newHost();
  opened.emit({});
  return host;
}

HostRef DialogQueue::newHost() {
  auto& display = engine_.display();
  auto group = display.newGroup(nullptr);
  group->name = "dialog";
  auto host = std::make_shared<DialogHost>();
  host->queue_ = this;
  host->group_ = group;
  group->field(kHostField) = host;

  auto blackout = display.newImageRect(group, DialogHost::kBlackout, screen_.w, screen_.h);
  blackout->name = "dialog.blackout";
  blackout->isHitTestable = true;
  blackout->addTouchListener([](eng::TouchEvent&) { return true; });
  blackout->addTapListener([](eng::TapEvent&) { return true; });
  blackout->alpha = 0;
  eng::TweenDef in;
  in.time = DialogHost::kFadeInMs;
  in.alpha = 1;
  registries_.transition(blackout, std::move(in));

  std::erase_if(hosts_, [](const std::weak_ptr<DialogHost>& h) {
    auto l = h.lock();
    return !l || l->removed();
  });
  hosts_.push_back(host);
  return host;
}

HostRef DialogQueue::openQueueHost() const {
  for (const auto& weak : hosts_) {
    auto host = weak.lock();
    if (host && host->fromQueue() && !host->removed()) return host;
  }
  return nullptr;
}

void DialogQueue::processDialogs() {
  // One queued dialog at a time: a call while one is up (or fading out) would show its
  // entry a second time, and a close with processNext shows the next one anyway.
  if (openQueueHost()) return;
  while (!entries_.empty()) {
    const DialogEntry entry = entries_.front();
    const DialogTemplate& fill = templates_[static_cast<size_t>(entry.type())];
    if (!fill) {
      // Its template was taken away after it was queued: it must not hold up the rest.
      entries_.pop_front();
      continue;
    }
    HostRef host = newHost();
    host->fromQueue_ = true;
    host->entry_ = entry;
    dialog = host;
    analytics_.designEvent(std::string("Dialogs:") + entry.typeName() + ":shown");
    fill(host, entry);
    if (auto g = host->group()) {
      g->x = screen_.centerX;
      g->y = screen_.centerY;
    }
    opened.emit({entry.type()});
    preloadNext();  // decoded while this one shows
    return;
  }
}

void DialogQueue::finishClose(DialogHost& host, bool processNext) {
  const bool fromQueue = host.fromQueue_;
  const std::optional<DialogEntry> entry = host.entry_;
  if (auto g = host.group()) g->removeSelf();
  if (!fromQueue) return;
  if (entry) removeEntry(entry->id);
  if (processNext) processDialogs();
}

void DialogQueue::removeEntry(uint64_t id) {
  // Normally the head; taking the host's own entry keeps the queue right even when
  // something was put in front of it while the dialog was up.
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const DialogEntry& e) { return e.id == id; });
  if (it != entries_.end()) entries_.erase(it);
}

}  // namespace plumora
