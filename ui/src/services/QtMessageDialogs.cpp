// SPDX-License-Identifier: MIT
#include "ui/QtMessageDialogs.h"

#include "ui/Constants.h"
#include "view/FixedWindowSize.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>

namespace ui {
namespace {

// Fixed, with a close box and a window menu, never a minimise or maximise
// button: a question to answer, not a window to keep.
constexpr Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The width a title bar needs to show the whole title. The desktop draws
// the title in a font of its own, often bold and larger than the
// program's: measured in the program's title-bar font made bold and a
// quarter larger, beside room for the window menu's icon and three
// buttons, each as wide as the title bar is high.
int titleBarWidth(const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    const QFontMetrics metrics(font);
    const int barHeight = metrics.height() * 8 / 5;
    return metrics.horizontalAdvance(title) + 4 * barHeight;
}

} // namespace

MessageDialogs::Answer QtMessageDialogs::show(QWidget* parent, const QString& prompt,
                                              Buttons buttons, const QString& title)
{
    QWidget* owner = parent ? parent->window() : nullptr;
    QMessageBox box(owner);
    box.setWindowTitle(title.isEmpty() ? applicationTitle : title);
    box.setText(prompt);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowModality(Qt::ApplicationModal);
    if (buttons == YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // Last: making the box modal gives it the default flags again.
    box.setWindowFlags(dialogFlags);
    // The box sizes itself to its layout when shown, and keeps that size:
    // a row of the title's width widens it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // Attached to the window that opened it before its native window is
    // made, which is when a Wayland compositor learns of its parent.
    if (owner && owner->windowHandle()) {
        box.winId();
        box.windowHandle()->setTransientParent(owner->windowHandle());
    }
    // The box takes its size as it is shown; kept then at that size, a
    // compositor that maximises it anyway finds it ready for that size.
    QTimer::singleShot(0, &box, [&box] { new FixedWindowSize(box, box.size()); });
    const int answer = box.exec();
    if (buttons != YesNo)
        return Ok;
    // Anything but an explicit Yes (the window closed some other way) is No,
    // so nothing gets replaced by accident.
    return answer == QMessageBox::Yes ? Yes : No;
}

} // namespace ui
