// The update notice as downloaded: any bytes parse, within the notice's limits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/update_notice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto notice = plumora::parseUpdateNotice(std::string_view(reinterpret_cast<const char*>(data), size));
  using L = plumora::NoticeLimits;
  if (notice.updateTitle && notice.updateTitle->size() > L::kTitleBytes) std::abort();
  if (notice.updateContent && notice.updateContent->size() > L::kContentBytes) std::abort();
  return 0;
}
