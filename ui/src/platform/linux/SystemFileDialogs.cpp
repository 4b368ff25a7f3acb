// SPDX-License-Identifier: MIT
#include "services/SystemFileDialogs.h"

#include "ui/QtFileDialogs.h"

namespace ui {

// Qt's own file dialogs serve as the system dialogs on Linux.
std::unique_ptr<FileDialogs> makeSystemFileDialogs() { return std::make_unique<QtFileDialogs>(); }

} // namespace ui
