// SPDX-License-Identifier: MIT
#include "../windowsize/ConfigureGuard.h"
#include "wayland/WaylandConfigureGuard.h"

#include <QObject>

namespace ui::windowsize {

// Makes a guard only where the platform name begins with wayland; elsewhere the result is null,
// which callers must accept.
std::unique_ptr<QObject> configureGuardFor(const QString& platformName, QWidget& window)
{
    if (platformName.startsWith(u"wayland"))
        return wayland::ConfigureGuard::install(window);
    return nullptr;
}

} // namespace ui::windowsize
