// SPDX-License-Identifier: MIT
#include "ui/ProgramIcon.h"

#include <QString>

// ui is a static library, so nothing registers its compiled-in resources
// unless they are asked for by name. Q_INIT_RESOURCE must stand outside any
// namespace.
static void registerUiResources() { Q_INIT_RESOURCE(ui); }

namespace ui {
namespace {

void ensureResources()
{
    static const bool registered = (registerUiResources(), true);
    Q_UNUSED(registered)
}

} // namespace

QPixmap programIcon()
{
    ensureResources();
    return QPixmap(QStringLiteral(":/icons/ostavel.xpm"));
}

QIcon programIcons()
{
    ensureResources();
    QIcon icons(programIcon());
    for (int size : {48, 64, 128, 256})
        icons.addFile(QStringLiteral(":/icons/ostavel-%1.png").arg(size), QSize(size, size));
    return icons;
}

QPixmap programPicture(qreal devicePixelRatio)
{
    if (devicePixelRatio <= 1)
        return programIcon();
    return programIcons().pixmap(QSize(32, 32), devicePixelRatio);
}

} // namespace ui
