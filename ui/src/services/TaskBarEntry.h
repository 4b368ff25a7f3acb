// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace ui::windowsize {

// Keeps a top-level window out of the desktop's task bar, where the
// platform in use has a way to say so. Called while the window's native
// window exists but is not shown yet (from its show event), every time it
// is shown. Each operating system has its own definition.
void leaveOutOfTaskBar(const QString& platformName, QWidget& window);

} // namespace ui::windowsize
