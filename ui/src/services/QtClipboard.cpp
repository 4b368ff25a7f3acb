// SPDX-License-Identifier: MIT
#include "ui/QtClipboard.h"

#include "services/ClipboardPlatform.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ui {

// Hands each clipboard request to a Platform object picked once, by Qt's platform name, when this
// object is made. The clipboard itself is looked up again for each call.
QtClipboard::QtClipboard() : m_platform(clipboard::platformFor(QGuiApplication::platformName())) {}

QtClipboard::~QtClipboard() = default;

bool QtClipboard::clear()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // True only if the read-back in Platform::clear finds the clipboard empty.
    return clipboard && m_platform->clear(*clipboard);
}

bool QtClipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && m_platform->setText(*clipboard, text);
}

std::optional<QString> QtClipboard::text()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // No clipboard gives nullopt; one without plain text gives an empty string.
    if (!clipboard)
        return std::nullopt;
    return m_platform->text(*clipboard);
}

std::optional<QString> QtClipboard::selectionText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    return m_platform->selectionText(*clipboard);
}

} // namespace ui
