// The server's intake bodies (analytics batches and push tags): parsed or refused.
#include <cstdint>
#include <string_view>

#include "server/intake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  (void)plumora::server::parseAnalyticsBatch(body);
  (void)plumora::server::parsePushTags(body);
  (void)plumora::server::jsonDepthWithin(body, 64);
  return 0;
}
