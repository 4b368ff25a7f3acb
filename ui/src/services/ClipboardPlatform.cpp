// SPDX-License-Identifier: MIT
#include "services/ClipboardPlatform.h"

#include <QClipboard>
#include <QMimeData>

namespace ui::clipboard {

QString plainText(const QClipboard& clipboard)
{
    const QMimeData* data = clipboard.mimeData();
    if (!data || !data->hasFormat(QStringLiteral("text/plain")))
        return QString();
    return data->text();
}

bool holdsNothing(const QClipboard& clipboard)
{
    const QMimeData* data = clipboard.mimeData();
    return !data || data->formats().isEmpty();
}

// Both writes check what they left behind: on X11 the server refuses a
// change of owner silently when another program took the clipboard after
// this program's latest event.

bool Platform::clear(QClipboard& clipboard)
{
    clipboard.clear();
    return holdsNothing(clipboard);
}

bool Platform::setText(QClipboard& clipboard, const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    clipboard.setMimeData(data);
    return plainText(clipboard) == text;
}

std::optional<QString> Platform::text(QClipboard& clipboard) { return plainText(clipboard); }

std::optional<QString> Platform::selectionText(QClipboard& clipboard)
{
    if (!clipboard.supportsSelection())
        return QString();
    const QMimeData* data = clipboard.mimeData(QClipboard::Selection);
    if (!data || !data->hasFormat(QStringLiteral("text/plain")))
        return QString();
    return data->text();
}

} // namespace ui::clipboard
