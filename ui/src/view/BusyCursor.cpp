// SPDX-License-Identifier: MIT
#include "ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

// Shows the wait cursor while the object lives; Qt stacks override cursors, so each set needs its
// restore.
BusyCursor::BusyCursor(bool shown) : m_shown(shown)
{
    if (m_shown)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace ui
