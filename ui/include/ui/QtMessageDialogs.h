#pragma once

#include "ui/MessageDialogs.h"

namespace ui {

class QtMessageDialogs : public MessageDialogs
{
public:
    int show(QWidget* parent, const QString& prompt, int buttons,
             const QString& title = {}) override;
};

} // namespace ui
