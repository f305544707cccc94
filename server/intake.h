// Parsing of what the game's platform layers post: analytics batches and
// push tags. Pure functions, so every limit is checked before anything is
// stored.
#pragma once

#include "server/records.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plumora::server {

struct IntakeLimits {
  std::size_t maxDepth = 16;         ///< nesting of JSON objects and arrays
  std::size_t maxEvents = 1000;      ///< events in one analytics batch
  std::size_t maxTags = 32;          ///< tags in one push-tag post
  std::size_t maxIdLength = 256;     ///< device ids, event ids
  std::size_t maxNameLength = 64;    ///< categories, tag names
  std::size_t maxValueLength = 256;  ///< tag values
};

struct AnalyticsBatch {
  std::string deviceId;
  std::vector<AnalyticsEvent> events;
};

struct PushTagPost {
  std::string deviceId;
  std::vector<PushTag> tags;
};

/// Why a body was refused, in words for the reply.
struct IntakeError {
  std::string message;
};

/// True when no object or array in `json` nests deeper than `maxDepth`;
/// checked on the text before parsing so a hostile body is never built.
bool jsonDepthWithin(std::string_view json, std::size_t maxDepth);

/// Body: {"deviceID": "...", "events": [event, ...]} or a bare array of
/// events. An event is an object; its "category" (default "design") and
/// "id" (default "") are what the report counts.
std::variant<AnalyticsBatch, IntakeError> parseAnalyticsBatch(std::string_view body, const IntakeLimits& limits = {});

/// Body: {"deviceID": "...", "tags": {"Group": "A", "Coins": 1500000, ...}};
/// values may be strings, numbers or booleans and are kept as text.
std::variant<PushTagPost, IntakeError> parsePushTags(std::string_view body, const IntakeLimits& limits = {});

}  // namespace plumora::server
