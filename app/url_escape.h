// Percent-encoding of the values the game puts into server addresses, so that
// a value (a device id, a data type name from a reply) stays one value and
// cannot add query keys or path segments.
#pragma once

#include <string>
#include <string_view>

namespace plumora {

/// Every byte except the unreserved characters (A-Z a-z 0-9 - . _ ~) as %XX, upper-case hex.
/// Serves for both query values and single path segments ("/" is encoded too).
std::string escapeURLComponent(std::string_view value);

}  // namespace plumora
