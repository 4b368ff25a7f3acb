// SPDX-License-Identifier: MIT
#include "platform/linux/x11/X11TaskBarEntry.h"
#include "services/TaskBarEntry.h"

namespace ui::windowsize {

// Wayland has no task-bar hint: a window with a parent (xdg_toplevel
// set_parent) is the compositor's to place.
void leaveOutOfTaskBar(const QString& platformName, QWidget& window)
{
    if (platformName == u"xcb")
        x11::skipTaskBar(window);
}

} // namespace ui::windowsize
