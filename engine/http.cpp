// Http on libcurl multi, driven only by pump() on the game's thread.
#include "engine/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace eng {

namespace fs = std::filesystem;

namespace {

bool isWebUrl(const std::string& url) {
  auto starts = [&](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

struct Transfer {
  uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string postBody;
  size_t maxBytes = 0;
  size_t received = 0;
  bool oversized = false;
  std::FILE* file = nullptr;  ///< download target (the temporary)
  std::string tmpPath;
  bool cancelled = false;
  HttpCallback done;
  HttpResult result;
  char errbuf[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (file) std::fclose(file);
    if (!tmpPath.empty()) ::unlink(tmpPath.c_str());
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  static size_t onData(char* data, size_t size, size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t len = size * n;
    if (t->received + len > t->maxBytes) {
      t->oversized = true;
      return 0;  // aborts the transfer with a write error
    }
    t->received += len;
    if (t->file) return std::fwrite(data, 1, len, t->file) == len ? len : 0;
    t->result.body.append(data, len);
    return len;
  }
};

struct Http::Impl {
  CURLM* multi = nullptr;
  std::map<uint64_t, std::unique_ptr<Transfer>> active;  ///< in curl's hands
  std::vector<std::unique_ptr<Transfer>> ready;          ///< finished, not yet delivered
  std::vector<std::unique_ptr<Transfer>> delivering;     ///< the batch pump() is delivering
  uint64_t nextId = 1;
  bool pumping = false;

  Impl() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
  }
  ~Impl() {
    for (auto& [id, t] : active) curl_multi_remove_handle(multi, t->easy);
    active.clear();
    ready.clear();
    delivering.clear();
    curl_multi_cleanup(multi);
    curl_global_cleanup();
  }

  void fail(std::unique_ptr<Transfer> t, std::string error) {
    t->result.error = std::move(error);
    ready.push_back(std::move(t));
  }

  void finish(Transfer& t, CURLcode code) {
    HttpResult& r = t.result;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    bool flushed = true;
    if (t.file) {
      flushed = std::fflush(t.file) == 0 && ::fsync(fileno(t.file)) == 0;
      flushed = std::fclose(t.file) == 0 && flushed;
      t.file = nullptr;
    }
    if (code == CURLE_OK) {
      r.complete = true;
      r.ok = r.status >= 200 && r.status < 300;
      if (!r.ok) r.error = "HTTP status " + std::to_string(r.status);
      if (r.ok && !t.tmpPath.empty()) {
        if (flushed && std::rename(t.tmpPath.c_str(), r.path.c_str()) == 0) {
          t.tmpPath.clear();
        } else {
          r.ok = false;
          r.error = "cannot write " + r.path.string();
        }
      }
    } else if (t.oversized || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "reply larger than " + std::to_string(t.maxBytes) + " bytes";
    } else {
      r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
      r.error = t.errbuf[0] ? t.errbuf : curl_easy_strerror(code);
    }
    if (!t.tmpPath.empty()) {  // not renamed: gone before the caller hears of it
      ::unlink(t.tmpPath.c_str());
      t.tmpPath.clear();
    }
  }
};

Http::Http(HttpOptions defaults) : defaults_(std::move(defaults)), impl_(std::make_unique<Impl>()) {}
Http::~Http() = default;

RequestId Http::get(const std::string& url, HttpCallback done) { return get(url, std::move(done), defaults_); }
RequestId Http::get(const std::string& url, HttpCallback done, const HttpOptions& o) {
  return start(url, {}, {}, false, {}, std::move(done), o);
}
RequestId Http::download(const std::string& url, const fs::path& dest, HttpCallback done) {
  return download(url, dest, std::move(done), defaults_);
}
RequestId Http::download(const std::string& url, const fs::path& dest, HttpCallback done, const HttpOptions& o) {
  return start(url, {}, {}, false, dest, std::move(done), o);
}
RequestId Http::post(const std::string& url, std::string body, const std::string& contentType, HttpCallback done) {
  return post(url, std::move(body), contentType, std::move(done), defaults_);
}
RequestId Http::post(const std::string& url, std::string body, const std::string& contentType, HttpCallback done,
                     const HttpOptions& o) {
  return start(url, std::move(body), contentType, true, {}, std::move(done), o);
}

RequestId Http::start(const std::string& url, std::string postBody, const std::string& contentType, bool isPost,
                      const fs::path& dest, HttpCallback done, const HttpOptions& o) {
  auto t = std::make_unique<Transfer>();
  t->id = impl_->nextId++;
  t->done = std::move(done);
  t->maxBytes = o.maxBytes;
  t->result.url = url;
  t->result.path = dest;
  RequestId id{t->id};

  // Refusals are still delivered through pump(), like any other failure.
  if (!isWebUrl(url)) {
    impl_->fail(std::move(t), "only http and https addresses are fetched");
    return id;
  }
  if (!dest.empty()) {
    std::string tmpl = dest.string() + ".part-XXXXXX";
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0 || !(t->file = ::fdopen(fd, "wb"))) {
      if (fd >= 0) {
        ::close(fd);
        ::unlink(tmpl.c_str());
      }
      impl_->fail(std::move(t), "cannot write " + dest.string());
      return id;
    }
    t->tmpPath = tmpl;
  }
  t->easy = curl_easy_init();
  if (!t->easy) {
    impl_->fail(std::move(t), "cannot start a transfer");
    return id;
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, o.timeoutMs);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "PlumoraSlots");
  for (const auto& h : o.headers) t->headers = curl_slist_append(t->headers, h.c_str());
  if (isPost) {
    t->postBody = std::move(postBody);
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
    if (!contentType.empty()) t->headers = curl_slist_append(t->headers, ("Content-Type: " + contentType).c_str());
  }
  if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

  if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
    impl_->fail(std::move(t), "cannot start a transfer");
    return id;
  }
  impl_->active.emplace(t->id, std::move(t));
  return id;
}

bool Http::cancel(RequestId id) {
  Impl& im = *impl_;
  if (auto it = im.active.find(id.value); it != im.active.end()) {
    curl_multi_remove_handle(im.multi, it->second->easy);
    im.active.erase(it);
    return true;
  }
  for (auto* list : {&im.ready, &im.delivering}) {
    for (auto& t : *list) {
      if (t->id == id.value && !t->cancelled) {
        t->cancelled = true;
        return true;
      }
    }
  }
  return false;
}

void Http::pump() {
  Impl& im = *impl_;
  if (im.pumping) return;
  im.pumping = true;

  int running = 0;
  curl_multi_perform(im.multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(im.multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* raw = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
    CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
    curl_multi_remove_handle(im.multi, msg->easy_handle);
    auto it = im.active.find(raw->id);
    im.finish(*raw, code);
    im.ready.push_back(std::move(it->second));
    im.active.erase(it);
  }

  // Callbacks may start, cancel or pump: what they start is delivered at a
  // later pump, never inside this one.
  im.delivering.swap(im.ready);
  for (size_t i = 0; i < im.delivering.size(); ++i) {
    Transfer& t = *im.delivering[i];
    if (t.cancelled || !t.done) continue;
    t.cancelled = true;  // delivered: a late cancel() reports false
    HttpCallback cb = std::move(t.done);
    cb(t.result);
  }
  im.delivering.clear();
  im.pumping = false;
}

size_t Http::inFlight() const {
  size_t n = impl_->active.size();
  for (auto* list : {&impl_->ready, &impl_->delivering})
    for (const auto& t : *list)
      if (!t->cancelled) ++n;
  return n;
}

}  // namespace eng
