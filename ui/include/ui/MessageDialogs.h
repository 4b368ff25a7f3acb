// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace ui {

// Modal message dialogs: a prompt, a button set and an optional title.
class MessageDialogs
{
public:
    // The values are the button-set and answer codes of the dialog contract.
    enum Buttons : int { OkOnly = 0, YesNo = 4 };
    enum Answer : int { Ok = 1, Yes = 6, No = 7 };

    virtual ~MessageDialogs() = default;
    // Without a title the dialog bears the application title. Button set 4
    // has Yes as its default button.
    virtual Answer show(QWidget* parent, const QString& prompt, Buttons buttons,
                        const QString& title = {}) = 0;
};

} // namespace ui
