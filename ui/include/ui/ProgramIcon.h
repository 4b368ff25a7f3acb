#pragma once

#include <QPixmap>

namespace ui {

// The program icon, 32 x 32: the icon of both windows and the picture shown
// twice in the About window.
QPixmap programIcon();

} // namespace ui
