// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QStringList>

namespace ui {

// The default font of both windows and their controls, other than those
// with a font of their own. Its size is in pixels, as the layout's twips
// are, so that every caption fits its fixed control whatever font size or
// resolution the desktop asks for; a scale factor enlarges both alike.
QFont windowFont();

} // namespace ui
