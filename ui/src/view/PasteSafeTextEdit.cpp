// SPDX-License-Identifier: MIT
#include "ui/PasteSafeTextEdit.h"

#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ui {

PasteSafeTextEdit::PasteSafeTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

PasteSafeTextEdit::~PasteSafeTextEdit() = default;

Clipboard& PasteSafeTextEdit::clipboard() const
{
    if (m_clipboard)
        return *m_clipboard;
    if (!m_desktopClipboard)
        m_desktopClipboard = std::make_unique<QtClipboard>();
    return *m_desktopClipboard;
}

std::optional<QString> PasteSafeTextEdit::textOf(const QMimeData* source) const
{
    // Qt's text box pastes, and looks whether it can, by handing over the
    // system clipboard's or selection's own data, whose every question waits
    // on the owner for seconds. That data is recognised and not asked: the
    // service reads instead. Getting it costs the server one round trip.
    if (const QClipboard* system = QGuiApplication::clipboard(); system && source) {
        if (source == system->mimeData(QClipboard::Clipboard))
            return clipboard().text();
        if (system->supportsSelection() && source == system->mimeData(QClipboard::Selection))
            return clipboard().selectionText();
    }
    if (!source || !source->hasText())
        return QString();
    return source->text();
}

bool PasteSafeTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    const std::optional<QString> text = textOf(source);
    return text && !text->isEmpty();
}

void PasteSafeTextEdit::insertFromMimeData(const QMimeData* source)
{
    const std::optional<QString> text = textOf(source);
    if (text && !text->isEmpty())
        insertPasted(*text);
}

void PasteSafeTextEdit::insertPasted(const QString& text)
{
    // In data of its own: Qt's insertion would ask the original again.
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
}

} // namespace ui
