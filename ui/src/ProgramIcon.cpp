#include "ui/ProgramIcon.h"

#include <QString>

// ui is a static library, so nothing registers its compiled-in resources
// unless they are asked for by name. Q_INIT_RESOURCE must stand outside any
// namespace.
static void registerUiResources() { Q_INIT_RESOURCE(ui); }

namespace ui {

QPixmap programIcon()
{
    static const bool registered = (registerUiResources(), true);
    Q_UNUSED(registered)
    return QPixmap(QStringLiteral(":/icons/ostavel.xpm"));
}

} // namespace ui
