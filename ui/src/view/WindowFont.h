// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QStringList>

class QWidget;

namespace ui {

// The default font of both windows and their controls, other than those
// with a font of their own. Its size is in pixels, as the layout's twips
// are, so that every caption fits its fixed control whatever font size or
// resolution the desktop asks for; a scale factor enlarges both alike.
QFont windowFont();

// The message area's font: Courier New, or a face with its metrics, bold.
QFont messageFont();

// Gives the window the window font, and with it every pop-up and dialog
// that opens from it or from its controls (drop-down and context menus,
// message and file dialogs), as each is first laid out. Those are windows of
// their own: they take the desktop's font, not their parent's. A pop-up
// with a font of its own keeps it.
void useWindowFont(QWidget& window);

} // namespace ui
