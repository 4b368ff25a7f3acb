// SPDX-License-Identifier: MIT
#pragma once

#include "ui/Clipboard.h"

namespace ui {

// The desktop's clipboard through QGuiApplication, in its plain-text format
// only: a URL list, HTML or a picture reads as no text.
class QtClipboard : public Clipboard
{
public:
    bool clear() override;
    bool setText(const QString& text) override;
    std::optional<QString> text() override;
};

} // namespace ui
