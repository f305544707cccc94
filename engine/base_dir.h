// Where a relative file name is resolved.
#pragma once

namespace eng {

/// Base directory of a relative path: the installed resources, the per-user documents, or a scratch dir.
enum class BaseDir { resources, documents, temporary };

}  // namespace eng
