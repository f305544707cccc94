// Linked into every test program: a dialog type queued without its template fails
// the test at once instead of being logged and dropped.
#include <cstdlib>

namespace {
const bool strictDialogs = (::setenv("PLUMORA_STRICT_DIALOGS", "1", 0), true);
}  // namespace
