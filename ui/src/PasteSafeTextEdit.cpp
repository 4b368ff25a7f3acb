// SPDX-License-Identifier: MIT
#include "ui/PasteSafeTextEdit.h"

#include <QMimeData>

namespace ui {

bool PasteSafeTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void PasteSafeTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Qt's own insertion trips over the data of a clipboard that has no
    // owner; only a plain text that is there is handed on, in data of our own.
    if (!source || !source->hasText())
        return;
    const QString text = source->text();
    if (text.isEmpty())
        return;
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
}

} // namespace ui
