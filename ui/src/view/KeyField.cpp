// SPDX-License-Identifier: MIT
#include "ui/KeyField.h"

#include <QFocusEvent>

namespace ui {

// A line edit that emits lostFocus when the focus really leaves it.
KeyField::KeyField(QWidget* parent) : QLineEdit(parent) {}

void KeyField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Popups, the menu bar and window switches borrow focus only briefly.
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::ActiveWindowFocusReason: return;
    default: emit lostFocus();
    }
}

} // namespace ui
