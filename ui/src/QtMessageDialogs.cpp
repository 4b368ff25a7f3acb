// SPDX-License-Identifier: MIT
#include "ui/QtMessageDialogs.h"

#include "ui/Constants.h"

#include <QMessageBox>

namespace ui {

MessageDialogs::Answer QtMessageDialogs::show(QWidget* parent, const QString& prompt,
                                              Buttons buttons, const QString& title)
{
    QMessageBox box(parent);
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
    const int answer = box.exec();
    if (buttons != YesNo)
        return Ok;
    // Anything but an explicit Yes (the window closed some other way) is No,
    // so nothing gets replaced by accident.
    return answer == QMessageBox::Yes ? Yes : No;
}

} // namespace ui
