// SPDX-License-Identifier: MIT
#pragma once

#include "ui/Clipboard.h"

#include <QString>

#include <memory>
#include <optional>

class QClipboard;

namespace ui::clipboard {

// QMimeData::text() would offer a URL list as text; only plain text counts.
QString plainText(const QClipboard& clipboard);
bool holdsNothing(const QClipboard& clipboard);

// What the desktop's clipboard needs on the platform in use, beyond Qt. The
// defaults are Qt's own calls, checked by reading back what they left.
class Platform
{
public:
    virtual ~Platform() = default;
    virtual bool clear(QClipboard& clipboard);
    virtual bool setText(QClipboard& clipboard, const QString& text);
    virtual std::optional<QString> text(QClipboard& clipboard);
    // The primary selection's plain text; the empty text where there is none.
    virtual std::optional<QString> selectionText(QClipboard& clipboard);
};

// The platform for Qt's platform plugin `name`; each operating system has
// its own definition.
std::unique_ptr<Platform> platformFor(const QString& name);

} // namespace ui::clipboard
