// Native services on the desktop: recorded, and written to files where the
// phone would hand them to another app.
#include "engine/native.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "engine/files.h"

extern char** environ;

namespace eng {

namespace fs = std::filesystem;

namespace {

// Header values stay on one line, so a subject cannot forge further headers.
std::string oneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& s : list) {
    if (!out.empty()) out += ", ";
    out += oneLine(s);
  }
  return out;
}

}  // namespace

Native::Native(const Files& files, std::function<int64_t()> nowSeconds, NativeConfig config)
    : files_(files), nowSeconds_(std::move(nowSeconds)), config_(std::move(config)) {}

Native::~Native() { reapChildren(); }

bool Native::isWebURL(std::string_view url) {
  size_t colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  std::string_view rest = url.substr(colon + 3);
  if (rest.empty() || rest.front() == '/') return false;
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

bool Native::openURL(std::string_view url) {
  if (!isWebURL(url)) return false;
  lastURL_ = std::string(url);
  urls_.push_back(lastURL_);
  if (config_.launchBrowser) {
    reapChildren();
    // Passed as one argument, never through a shell.
    std::string arg = lastURL_;
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) == 0) children_.push_back(pid);
  }
  return true;
}

void Native::reapChildren() {
  std::erase_if(children_, [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

std::optional<fs::path> Native::composeMail(const MailDef& mail) {
  int64_t stamp = nowSeconds_ ? nowSeconds_() : 0;
  std::string folder;
  // The counter keeps two messages of the same second apart, also across runs.
  do {
    folder = config_.outboxDir + "/" + std::to_string(stamp) + "-" + std::to_string(++mailCount_);
  } while (files_.isDir(folder));
  if (!files_.makeDirs(folder)) return std::nullopt;

  std::string text = "To: " + joined(mail.to) + "\n";
  if (!mail.cc.empty()) text += "Cc: " + joined(mail.cc) + "\n";
  if (!mail.bcc.empty()) text += "Bcc: " + joined(mail.bcc) + "\n";
  text += "Subject: " + oneLine(mail.subject) + "\n";
  text += std::string("Content-Type: ") + (mail.isBodyHtml ? "text/html" : "text/plain") + "; charset=utf-8\n";
  for (const auto& a : mail.attachments) {
    // Copied under its own file name only, so it stays inside the message folder.
    std::string name = fs::path(a.filename).filename().string();
    bool copied = !name.empty() && name != "." && name != ".." && name != "message.txt" &&
                  files_.copy(a.filename, a.baseDir, folder + "/" + name);
    text += (copied ? "Attachment: " : "Missing-Attachment: ") + oneLine(name) + " (" + oneLine(a.type) + ")\n";
  }
  text += "\n" + mail.body;
  if (!files_.writeText(folder + "/message.txt", text)) return std::nullopt;
  fs::path where = files_.path(folder);
  mail_.push_back(where);
  return where;
}

void Native::requestStoreRating(StoreRatingRequest request) { ratings_.push_back(std::move(request)); }

}  // namespace eng
