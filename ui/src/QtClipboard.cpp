#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ui {
namespace {

const QString plainTextFormat = QStringLiteral("text/plain");

// QMimeData::text() would offer a URL list as text; only plain text counts.
QString plainText(const QClipboard& clipboard)
{
    const QMimeData* data = clipboard.mimeData();
    if (!data || !data->hasFormat(plainTextFormat))
        return QString();
    return data->text();
}

} // namespace

// Both writes check what they left behind: on X11 the server refuses a
// change of owner silently when another program took the clipboard after
// this program's latest event.

bool QtClipboard::clear()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    const QMimeData* data = clipboard->mimeData();
    return !data || data->formats().isEmpty();
}

bool QtClipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setText(text);
    clipboard->setMimeData(data);
    return plainText(*clipboard) == text;
}

std::optional<QString> QtClipboard::text()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    return plainText(*clipboard);
}

} // namespace ui
