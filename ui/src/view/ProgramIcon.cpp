// SPDX-License-Identifier: MIT
#include "ui/ProgramIcon.h"

#include <QString>

// The 32 x 32 picture is compiled in as the XPM it is: read from the
// resources it would go through the image reader, which first looks through
// every image plugin, all before the window can show.
#include "../../resources/ostavel.xpm"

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

QPixmap programIcon() { return QPixmap(ostavel_xpm); }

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
