// Text from outside that is stored or shown to the operator: what may be
// kept, and how it is written to a terminal or a log line.
#pragma once

#include <string>
#include <string_view>

namespace plumora::server {

/// Valid UTF-8 without control characters (C0, DEL, C1), which could
/// split a line or drive a terminal.
bool isPrintableText(std::string_view text);

/// Writes control characters, backslashes and bytes that are not UTF-8 as
/// "\xNN", so the result is one line a terminal shows as it stands.
std::string escapeControls(std::string_view text);

}  // namespace plumora::server
