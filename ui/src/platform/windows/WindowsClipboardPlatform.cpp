// SPDX-License-Identifier: MIT
#include "services/ClipboardPlatform.h"

namespace ui::clipboard {

// Windows' clipboard answers Qt's own calls at once and keeps what it was
// given, so the neutral platform serves it.
std::unique_ptr<Platform> platformFor(const QString&) { return std::make_unique<Platform>(); }

} // namespace ui::clipboard
