// Native: what the phone's operating system would do for the game — open a
// web address, compose a mail, ask for a store rating. On the desktop these
// are recorded (so tests and scripts can read them back); a mail lands in the
// documents directory's outbox, and a URL reaches the browser only when allowed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base_dir.h"

namespace eng {

class Files;

struct NativeConfig {
  bool launchBrowser = false;        ///< hand opened URLs to xdg-open
  std::string outboxDir = "outbox";  ///< in the documents directory
};

struct MailAttachment {
  std::string filename;  ///< relative to `baseDir`
  BaseDir baseDir = BaseDir::documents;
  std::string type = "application/octet-stream";
};

struct MailDef {
  std::vector<std::string> to{}, cc{}, bcc{};
  std::string subject{};
  std::string body{};
  bool isBodyHtml = false;
  std::vector<MailAttachment> attachments{};
};

struct StoreRatingRequest {
  std::string iOSAppId{};
  std::string androidPackageName{};
  std::vector<std::string> supportedAndroidStores{};
};

class Native {
public:
  /// `nowSeconds` gives the wall clock (whole seconds) used to name outbox messages.
  Native(const Files& files, std::function<int64_t()> nowSeconds, NativeConfig config = {});
  ~Native();
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;

  /// Opens an http or https address; anything else is refused and returns false.
  bool openURL(std::string_view url);
  /// The last address accepted by openURL ("" before any).
  const std::string& lastOpenedURL() const { return lastURL_; }
  const std::vector<std::string>& openedURLs() const { return urls_; }

  /// Writes outbox/<seconds>-<n>/message.txt and a copy of each readable attachment
  /// (by its file name) beside it. Returns the message folder, or nothing when it
  /// could not be written. Attachments that cannot be read are left out and listed
  /// as missing in the message.
  std::optional<std::filesystem::path> composeMail(const MailDef& mail);
  const std::vector<std::filesystem::path>& sentMail() const { return mail_; }

  /// Records a store-rating pop-up request.
  void requestStoreRating(StoreRatingRequest request);
  const std::vector<StoreRatingRequest>& ratingRequests() const { return ratings_; }

  /// True for "http://host..." and "https://host..." without spaces or control characters.
  static bool isWebURL(std::string_view url);

private:
  void reapChildren();

  const Files& files_;
  std::function<int64_t()> nowSeconds_;
  NativeConfig config_;
  std::string lastURL_;
  std::vector<std::string> urls_;
  std::vector<std::filesystem::path> mail_;
  std::vector<StoreRatingRequest> ratings_;
  std::vector<int> children_;  ///< browser launches not yet reaped
  int mailCount_ = 0;
};

}  // namespace eng
