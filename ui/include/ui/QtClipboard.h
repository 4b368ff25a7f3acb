// SPDX-License-Identifier: MIT
#pragma once

#include "ui/Clipboard.h"

#include <memory>

namespace ui {

namespace clipboard {
class Platform;
}

// The desktop's clipboard through QGuiApplication, in its plain-text format
// only: a URL list, HTML or a picture reads as no text. What a platform
// needs beyond Qt lives in a room of its own (ui/src/platform/linux/...).
class QtClipboard : public Clipboard
{
public:
    QtClipboard();
    ~QtClipboard() override;
    bool clear() override;
    bool setText(const QString& text) override;
    std::optional<QString> text() override;
    std::optional<QString> selectionText() override;

private:
    std::unique_ptr<clipboard::Platform> m_platform;
};

} // namespace ui
