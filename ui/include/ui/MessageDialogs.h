#pragma once

#include <QString>

class QWidget;

namespace ui {

// Modal message dialogs: a prompt, a button set and an optional title.
class MessageDialogs
{
public:
    enum Buttons { OkOnly = 0, YesNo = 4 };
    enum Answer { Ok = 1, Yes = 6, No = 7 };

    virtual ~MessageDialogs() = default;
    // Without a title the dialog bears the application title. Button set 4
    // has Yes as its default button. Returns the answer code.
    virtual int show(QWidget* parent, const QString& prompt, int buttons,
                     const QString& title = {}) = 0;
};

} // namespace ui
