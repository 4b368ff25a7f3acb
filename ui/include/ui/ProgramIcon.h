// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

namespace ui {

// The program icon, 32 x 32: the icon of both windows and the picture shown
// twice in the About window.
QPixmap programIcon();

// The program icon in every size it comes in: the 32 x 32 picture, and
// larger drawings of it for desktops that scale it up.
QIcon programIcons();

// The 32 x 32 picture for a screen with this many pixels to a logical one,
// drawn from the larger drawings where the screen has more.
QPixmap programPicture(qreal devicePixelRatio);

} // namespace ui
