// SPDX-License-Identifier: MIT
#include "ui/WindowFont.h"

#include <QStringList>

namespace ui {

QFont windowFont()
{
    // 8.25 points at 96 pixels per inch, in a face with Arial's metrics.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace ui
