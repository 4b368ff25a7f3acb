// SPDX-License-Identifier: MIT
#include "services/TaskBarEntry.h"

namespace ui::windowsize {

// Windows lists no owned window in its task bar, and Qt makes a window the
// owned window of its transient parent (GWLP_HWNDPARENT): nothing more is
// needed.
void leaveOutOfTaskBar(const QString&, QWidget&) {}

} // namespace ui::windowsize
