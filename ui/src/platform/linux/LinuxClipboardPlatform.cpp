// SPDX-License-Identifier: MIT
#include "platform/linux/wayland/WaylandClipboard.h"
#include "platform/linux/x11/X11Clipboard.h"
#include "services/ClipboardPlatform.h"

namespace ui::clipboard {

// Wayland is matched by prefix, since Qt also has names such as wayland-egl; any other name gets
// the plain base Platform.
std::unique_ptr<Platform> platformFor(const QString& name)
{
    if (name == u"xcb")
        return std::make_unique<X11Platform>();
    if (name.startsWith(u"wayland"))
        return std::make_unique<WaylandPlatform>();
    return std::make_unique<Platform>();
}

} // namespace ui::clipboard
