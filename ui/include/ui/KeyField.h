// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

namespace ui {

// The key field. lostFocus() is raised only when the focus moves to another
// control of the same window (Tab, Shift+Tab, a click), before that control
// acts; not when a menu opens, a dialog takes over or the window is left.
class KeyField : public QLineEdit
{
    Q_OBJECT
public:
    explicit KeyField(QWidget* parent = nullptr);

signals:
    void lostFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace ui
