// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>

#include <memory>
#include <optional>

namespace ui {

class Clipboard;

// A plain text box whose own paste (Ctrl+V, Shift+Insert, the middle button,
// the context menu) reads the clipboard and the primary selection through a
// Clipboard service instead of Qt, so that it ends within about a second
// whatever their owner does, and inserts nothing when they hold no text or
// cannot be read. It takes plain text only.
class PasteSafeTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit PasteSafeTextEdit(QWidget* parent = nullptr);
    ~PasteSafeTextEdit() override;

    // The service the box's own paste reads; not owned. Without one it reads
    // the desktop's clipboard.
    void setClipboard(Clipboard* clipboard) { m_clipboard = clipboard; }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) final;
    // Puts a pasted or dropped text, never empty, over the selection.
    virtual void insertPasted(const QString& text);

private:
    // What a paste or drop of `source` brings; nullopt when it cannot be read.
    std::optional<QString> textOf(const QMimeData* source) const;
    Clipboard& clipboard() const;

    Clipboard* m_clipboard = nullptr;
    mutable std::unique_ptr<Clipboard> m_desktopClipboard;
};

} // namespace ui
