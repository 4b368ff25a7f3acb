// SPDX-License-Identifier: MIT
#pragma once

namespace ui {

// Process-wide settings the program needs before its first window: a write
// past the file size limit (ulimit -f) fails with EFBIG, and Save reports it,
// where SIGXFSZ would end the program and lose the message.
void setUpProcess();

} // namespace ui
