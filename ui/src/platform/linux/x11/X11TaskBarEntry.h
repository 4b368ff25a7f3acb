// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace ui::windowsize::x11 {

// Adds _NET_WM_STATE_SKIP_TASKBAR to the window's _NET_WM_STATE before the
// window is mapped; Qt keeps the states it finds there when it maps the
// window, and window managers read them then.
void skipTaskBar(QWidget& window);

} // namespace ui::windowsize::x11
