// Http on libcurl multi, driven only by pump() on the game's thread.
#include "engine/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <string_view>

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

/// The bodies' share of one pump.
struct PumpBudget {
  size_t used = 0;
};

struct Transfer;
bool openTarget(Transfer& t, const fs::path& dest, bool resume);

struct Transfer {
  uint64_t id = 0;
  PumpBudget* budget = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string postBody;
  size_t maxBytes = 0;
  size_t received = 0;  ///< body bytes so far, a resumed start included
  bool oversized = false;
  bool paused = false;  ///< waits for the next pump's byte budget
  bool started = false;
  bool discard = false;       ///< an error reply's body: counted, never written
  std::FILE* file = nullptr;  ///< download target (the temporary)
  std::string tmpPath;
  bool keepPartial = false;  ///< resumable: what arrived stays for the next attempt
  size_t resumeFrom = 0;
  long rangeStart = -1;  ///< the latest reply's Content-Range start
  size_t expectBytes = 0;
  std::string expectSha256;
  EVP_MD_CTX* sha = nullptr;
  bool cancelled = false;
  HttpCallback done;
  HttpResult result;
  char errbuf[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (file) std::fclose(file);
    if (!tmpPath.empty() && !keepPartial) ::unlink(tmpPath.c_str());
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
    if (sha) EVP_MD_CTX_free(sha);
  }

  void restartHash() {
    if (!sha) return;
    EVP_DigestInit_ex(sha, EVP_sha256(), nullptr);
  }

  std::string digest() {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!sha || EVP_DigestFinal_ex(sha, md, &len) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
      out += hex[md[i] >> 4];
      out += hex[md[i] & 15];
    }
    return out;
  }

  /// The first body bytes of the final reply decide where they go.
  void onFirstData() {
    started = true;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (!file) {
      // One allocation for an announced body: growing by doubling copies it all at once.
      curl_off_t length = -1;
      curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      if (length > 0 && static_cast<size_t>(length) <= maxBytes) result.body.reserve(static_cast<size_t>(length));
      return;
    }
    if (status < 200 || status >= 300) {
      discard = true;  // an error page never lands in the partial file
      return;
    }
    if (resumeFrom > 0 && (status != 206 || rangeStart != static_cast<long>(resumeFrom))) {
      // The server sent something other than the rest: start the file again.
      if (::ftruncate(fileno(file), 0) != 0 || std::fseek(file, 0, SEEK_SET) != 0) discard = true;
      received = 0;
      resumeFrom = 0;
      restartHash();
    }
    result.resumedFrom = resumeFrom;
  }

  static size_t onHeader(char* data, size_t size, size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::string_view line(data, size * n);
    auto startsWith = [&](std::string_view prefix) {
      if (line.size() < prefix.size()) return false;
      for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != prefix[i]) return false;
      return true;
    };
    if (startsWith("http/")) {
      t->rangeStart = -1;  // a new reply (after a redirect, say)
    } else if (startsWith("content-range:")) {
      const auto bytes = line.find("bytes ");
      if (bytes != std::string_view::npos) {
        long v = 0;
        const char* b = line.data() + bytes + 6;
        auto [ptr, ec] = std::from_chars(b, line.data() + line.size(), v);
        if (ec == std::errc() && ptr != b && *ptr == '-') t->rangeStart = v;
      }
    }
    return size * n;
  }

  static size_t onData(char* data, size_t size, size_t n, void* self);
};

struct Http::Impl {
  CURLM* multi = nullptr;
  PumpBudget budget;
  size_t lastPumpBytes = 0;
  uint64_t pumps = 0;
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
    r.bytes = t.received - t.resumeFrom;
    const bool success = status >= 200 && status < 300;
    bool flushed = true;
    if (t.file) {
      // Only a file about to be renamed into place needs to reach the disk first.
      flushed = std::fflush(t.file) == 0 && (code != CURLE_OK || !success || ::fsync(fileno(t.file)) == 0);
      flushed = std::fclose(t.file) == 0 && flushed;
      t.file = nullptr;
    }
    if (code == CURLE_OK) {
      r.complete = true;
      r.ok = success;
      if (!r.ok) r.error = "HTTP status " + std::to_string(r.status);
      if (r.ok && !t.tmpPath.empty()) {
        // Whatever the outcome, a whole reply is never continued.
        t.keepPartial = false;
        if (t.discard) {
          r.ok = false;  // the file could not be started again: what is in it is not the reply
          r.error = "cannot write " + r.path.string();
        } else if ((t.expectBytes && t.received != t.expectBytes) ||
                   (!t.expectSha256.empty() && t.digest() != t.expectSha256)) {
          r.ok = false;
          r.error = "not the expected file";
        } else if (flushed && std::rename(t.tmpPath.c_str(), r.path.c_str()) == 0) {
          t.tmpPath.clear();
        } else {
          r.ok = false;
          r.error = "cannot write " + r.path.string();
        }
      }
    } else if (t.oversized || code == CURLE_FILESIZE_EXCEEDED) {
      t.keepPartial = false;
      r.error = "reply larger than " + std::to_string(t.maxBytes) + " bytes";
    } else {
      r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
      r.error = t.errbuf[0] ? t.errbuf : curl_easy_strerror(code);
    }
    // A partial file is kept only when it holds a good start of the body.
    if (t.keepPartial && (!success || !flushed || t.discard)) t.keepPartial = false;
    if (!t.tmpPath.empty() && !t.keepPartial) {  // not renamed: gone before the caller hears of it
      ::unlink(t.tmpPath.c_str());
    }
    t.tmpPath.clear();
  }
};

size_t Transfer::onData(char* data, size_t size, size_t n, void* self) {
  auto* t = static_cast<Transfer*>(self);
  if (t->budget->used >= Http::kBytesPerPump) {
    t->paused = true;
    return CURL_WRITEFUNC_PAUSE;  // the same bytes come again once unpaused
  }
  if (!t->started) t->onFirstData();
  size_t len = size * n;
  if (t->received + len > t->maxBytes) {
    t->oversized = true;
    return 0;  // aborts the transfer with a write error
  }
  t->received += len;
  t->budget->used += len;
  if (t->file) {
    if (t->discard) return len;
    if (t->sha) EVP_DigestUpdate(t->sha, data, len);
    return std::fwrite(data, 1, len, t->file) == len ? len : 0;
  }
  t->result.body.append(data, len);
  return len;
}

bool openTarget(Transfer& t, const fs::path& dest, bool resume) {
  int fd = -1;
  std::string name;
  if (resume) {
    // One fixed name per destination, so the next attempt finds what this one kept.
    name = dest.string() + ".part-resume";
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  } else {
    name = dest.string() + ".part-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
  }
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(t.file = ::fdopen(fd, "r+b"))) {
    ::close(fd);
    if (!resume) ::unlink(name.c_str());
    return false;
  }
  t.tmpPath = name;
  t.keepPartial = resume;
  size_t have = static_cast<size_t>(st.st_size);
  if (have >= t.maxBytes) {
    // Nothing left to ask for: what is there cannot be a good start.
    if (::ftruncate(fd, 0) != 0) return false;
    have = 0;
  }
  if (have > 0 && t.sha) {
    // The digest covers the whole file: take in what is already there.
    std::vector<char> buf(64 * 1024);
    size_t left = have;
    while (left > 0) {
      const size_t got = std::fread(buf.data(), 1, std::min(left, buf.size()), t.file);
      if (got == 0) return false;
      EVP_DigestUpdate(t.sha, buf.data(), got);
      left -= got;
    }
  }
  if (std::fseek(t.file, static_cast<long>(have), SEEK_SET) != 0) return false;
  t.resumeFrom = have;
  t.received = have;
  return true;
}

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
  t->budget = &impl_->budget;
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
    t->expectBytes = o.expectBytes;
    if (o.expectBytes) t->maxBytes = std::min(t->maxBytes, o.expectBytes);
    if (!o.expectSha256.empty()) {
      t->expectSha256 = o.expectSha256;
      t->sha = EVP_MD_CTX_new();
      t->restartHash();
    }
    if (!openTarget(*t, dest, o.resume)) {
      impl_->fail(std::move(t), "cannot write " + dest.string());
      return id;
    }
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
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(0L, o.timeoutMs));
  if (o.lowSpeedBytesPerSecond > 0 && o.lowSpeedTimeMs > 0) {
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, (o.lowSpeedTimeMs + 999) / 1000));
  }
  // The whole file counts: a server that ignores the range sends all of it again.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
  if (t->resumeFrom > 0) curl_easy_setopt(e, CURLOPT_RANGE, (std::to_string(t->resumeFrom) + "-").c_str());
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!o.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, o.caFile.c_str());
  if (o.decode && dest.empty()) {
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  } else {
    curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  }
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

  // Paused transfers go on first, starting at a different one each pump so none starves.
  im.budget.used = 0;
  std::vector<Transfer*> paused;
  for (auto& [id, t] : im.active)
    if (t->paused) paused.push_back(t.get());
  for (size_t i = 0; i < paused.size(); ++i) {
    Transfer* t = paused[(i + im.pumps) % paused.size()];
    t->paused = false;
    curl_easy_pause(t->easy, CURLPAUSE_CONT);
  }
  ++im.pumps;
  int running = 0;
  curl_multi_perform(im.multi, &running);
  im.lastPumpBytes = im.budget.used;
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

size_t Http::lastPumpBytes() const { return impl_->lastPumpBytes; }

size_t Http::inFlight() const {
  size_t n = impl_->active.size();
  for (auto* list : {&impl_->ready, &impl_->delivering})
    for (const auto& t : *list)
      if (!t->cancelled) ++n;
  return n;
}

}  // namespace eng
