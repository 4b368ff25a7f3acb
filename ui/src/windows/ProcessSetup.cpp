// SPDX-License-Identifier: MIT
#include "ui/ProcessSetup.h"

namespace ui {

// Windows has no file size limit that ends a process: a write past what the
// disk holds fails, and Save reports it.
void setUpProcess() {}

} // namespace ui
