#pragma once

#include "ui/Clipboard.h"

namespace ui {

// The desktop's clipboard, in its plain-text format only.
class QtClipboard : public Clipboard
{
public:
    bool clear() override;
    bool setText(const QString& text) override;
    std::optional<QString> text() override;
};

} // namespace ui
