// SPDX-License-Identifier: MIT
#pragma once

#include "ui/FileDialogs.h"

#include <memory>

namespace ui {

// The Open and Save dialogs a user of the platform expects: the system's
// common dialog on Windows, Qt's own dialog on Linux. Each platform's room
// has its own definition.
std::unique_ptr<FileDialogs> makeSystemFileDialogs();

} // namespace ui
