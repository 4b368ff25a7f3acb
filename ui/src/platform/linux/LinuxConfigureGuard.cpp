// SPDX-License-Identifier: MIT
#include "platform/linux/wayland/WaylandConfigureGuard.h"
#include "services/ConfigureGuard.h"

#include <QObject>

namespace ui::windowsize {

// Only a platform name that starts with wayland gets a guard installed on the window; any other
// yields null.
std::unique_ptr<QObject> configureGuardFor(const QString& platformName, QWidget& window)
{
    if (platformName.startsWith(u"wayland"))
        return wayland::ConfigureGuard::install(window);
    return nullptr;
}

} // namespace ui::windowsize
