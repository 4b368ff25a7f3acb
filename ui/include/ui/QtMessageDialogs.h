// SPDX-License-Identifier: MIT
#pragma once

#include "ui/MessageDialogs.h"

namespace ui {

// Holds no state of its own: parent, prompt, buttons and title arrive with each show().
class QtMessageDialogs : public MessageDialogs
{
public:
    Answer show(QWidget* parent, const QString& prompt, Buttons buttons,
                const QString& title = {}) override;
};

} // namespace ui
