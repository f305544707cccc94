/*
 * Turns posted JSON bodies into analytics batches and push-tag posts, or into an IntakeError with
 * the reason. Both parsers begin with parseBody, which checks the nesting before it builds the
 * JSON tree, then test shape, counts and text while copying values into a result of their own. The
 * first bad item refuses the whole body, so a caller never gets a partial batch.
 */
#include "server/intake.h"

#include "server/printable.h"

#include <nlohmann/json.hpp>

namespace plumora::server {

using nlohmann::json;

namespace {

std::variant<json, IntakeError> parseBody(std::string_view body, const IntakeLimits& limits) {
  if (!jsonDepthWithin(body, limits.maxDepth)) return IntakeError{"JSON nested too deeply"};
  // With exceptions turned off, malformed text comes back as a discarded value and becomes an
  // ordinary refusal.
  json parsed = json::parse(body, nullptr, false);
  if (parsed.is_discarded()) return IntakeError{"body is not JSON"};
  return parsed;
}

// Reads an optional string member; false when present but unusable.
bool optionalString(const json& object, const char* key, std::size_t maxLength, std::string& out) {
  const auto it = object.find(key);
  // A missing member leaves out untouched, so the caller's default survives; an explicit null is
  // present and gets refused.
  if (it == object.end()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return out.size() <= maxLength && isPrintableText(out);
}

}  // namespace

bool jsonDepthWithin(std::string_view json, std::size_t maxDepth) {
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : json) {
    // Brackets inside a string are text and add no depth; tracking escapes keeps \" from ending
    // the string early.
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '[' || c == '{') {
      // With maxDepth 2, "[[[" reaches 3 at the third bracket and fails. Closers are not matched
      // by kind, as the parser rejects mismatches later; the depth > 0 test stops a stray one from
      // wrapping the unsigned count.
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0)
      --depth;
  }
  return true;
}

std::variant<AnalyticsBatch, IntakeError> parseAnalyticsBatch(std::string_view body, const IntakeLimits& limits) {
  auto parsed = parseBody(body, limits);
  if (auto* error = std::get_if<IntakeError>(&parsed)) return *error;
  const json& root = std::get<json>(parsed);

  AnalyticsBatch batch;
  const json* events = &root;
  if (root.is_object()) {
    if (!optionalString(root, "deviceID", limits.maxIdLength, batch.deviceId))
      return IntakeError{"deviceID must be a short string"};
    const auto it = root.find("events");
    if (it == root.end()) return IntakeError{"no events list"};
    // Points into parsed, which must outlive the loop below.
    events = &*it;
  }
  if (!events->is_array()) return IntakeError{"events must be a list"};
  if (events->size() > limits.maxEvents) return IntakeError{"too many events in one batch"};

  for (const auto& event : *events) {
    if (!event.is_object()) return IntakeError{"every event must be an object"};
    // The whole event is kept as JSON text, unknown members included. A missing category stays
    // "design", but an explicit "" is refused.
    AnalyticsEvent record{"design", "", event.dump()};
    if (!optionalString(event, "category", limits.maxNameLength, record.category) || record.category.empty())
      return IntakeError{"category must be a short, non-empty string"};
    if (!optionalString(event, "id", limits.maxIdLength, record.id)) return IntakeError{"id must be a short string"};
    batch.events.push_back(std::move(record));
  }
  return batch;
}

std::variant<PushTagPost, IntakeError> parsePushTags(std::string_view body, const IntakeLimits& limits) {
  auto parsed = parseBody(body, limits);
  if (auto* error = std::get_if<IntakeError>(&parsed)) return *error;
  const json& root = std::get<json>(parsed);
  if (!root.is_object()) return IntakeError{"body must be an object"};

  PushTagPost post;
  if (!optionalString(root, "deviceID", limits.maxIdLength, post.deviceId) || post.deviceId.empty())
    return IntakeError{"deviceID must be a short, non-empty string"};
  const auto tags = root.find("tags");
  if (tags == root.end() || !tags->is_object() || tags->empty()) return IntakeError{"tags must be a non-empty object"};
  if (tags->size() > limits.maxTags) return IntakeError{"too many tags"};

  for (const auto& [name, value] : tags->items()) {
    if (name.empty() || name.size() > limits.maxNameLength || !isPrintableText(name))
      return IntakeError{"tag names must be short printable text"};
    std::string text;
    // Strings are taken raw because dump() would add quotes; 1500000 becomes "1500000" and true
    // becomes "true".
    if (value.is_string())
      text = value.get<std::string>();
    else if (value.is_number() || value.is_boolean())
      text = value.dump();
    else
      return IntakeError{"tag values must be strings, numbers or booleans"};
    if (text.size() > limits.maxValueLength) return IntakeError{"tag value too long"};
    if (!isPrintableText(text)) return IntakeError{"tag values must be printable text"};
    post.tags.push_back({name, std::move(text)});
  }
  return post;
}

}  // namespace plumora::server
