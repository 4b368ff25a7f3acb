// SPDX-License-Identifier: MIT
#pragma once

#include "ui/MessageMirror.h"
#include "ui/MessageModel.h"
#include "ui/PasteSafeTextEdit.h"

#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>

#include <optional>

namespace ui {

// The message area: a multi-line text box that shows a MessageModel, the
// message read and written as one string with CR LF line breaks, always in
// capitals. A write that changes the text raises changed() inside the write,
// after putting the caret at the start; a write of identical text raises
// nothing. The user's own edits raise changed() too. Text that would take
// the area past the limits of cipher/textlimits.h is refused on every way
// in.
//
// The model takes every write and every edit; the text box follows it. A
// command's writes (while an EditGroup lives) reach the text box once, when
// the command ends, as one write of what differs; the caret and the
// selection the command set are kept for it until then.
//
// The model keeps the undo history (the document's is off): each run of
// typing, each run of deleting, each paste, drop or input-method commit of
// the text box, each other edit, and every command, is one step.
class MessageArea : public PasteSafeTextEdit
{
    Q_OBJECT
public:
    explicit MessageArea(QWidget* parent = nullptr);

    using TextForm = MessageModel::TextForm;

    QString text() const { return m_model.text().whole(); }
    // The length of text(), without joining it into one string.
    qsizetype textLength() const { return m_model.text().size(); }
    // The line breaks of text(), a CR LF counting one.
    qsizetype lineBreaks() const { return m_model.lineBreaks(); }
    void setText(const QString& text, TextForm form = TextForm::Any);
    void setText(const MessageModel::Message& message);
    // Writes of the text with [from, to) replaced by `inserted` (message
    // form, splitting no line break), and of [from, to) of it alone: writes
    // like setText() of the result, that cost what they change.
    void replaceRange(qsizetype from, qsizetype to, const QString& inserted);
    void keepRange(qsizetype from, qsizetype to);

    // Whether `text`, written over the whole area, would be within the limits.
    static bool fits(const QString& text) { return admitted(text).has_value(); }
    // `text` in message form, ready for a write, when it fits.
    static std::optional<MessageModel::Message> admitted(const QString& text)
    {
        return MessageModel::admitted(text);
    }

    // Positions count a line break as two characters.
    int selectionStart() const;
    void setSelectionStart(int start);
    int selectionLength() const;
    void setSelectionLength(int length);

    const MessageModel& model() const { return m_model; }
    const EditHistory& history() const { return m_model.history(); }
    void clearHistory() { m_model.clearHistory(); }

    // Makes every write while it lives one undo step, shown by the text box
    // once, when the outermost group ends. When it is left by an exception,
    // the text and the history are what they were when it began. When the
    // text box has not the memory to show the result, the same holds and
    // the outermost group's end throws std::bad_alloc, as the write would
    // have: the command fails as it fails on any other write.
    class EditGroup
    {
    public:
        explicit EditGroup(MessageArea& area);
        ~EditGroup() noexcept(false);
        EditGroup(const EditGroup&) = delete;
        EditGroup& operator=(const EditGroup&) = delete;

    private:
        MessageArea& m_area;
        int m_exceptions;
    };

    // The keys that redo: the platform's Redo, Ctrl+Y and Ctrl+Shift+Z.
    static const QList<QKeySequence>& redoKeys();

public slots:
    // These stand for QPlainTextEdit's own, which would use the document's
    // history.
    void undo();
    void redo();

signals:
    void changed();
    // An undo, a redo or a paste of the text box's own was refused, the text left as it was, for
    // want of the memory its write needs.
    void outOfMemory();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertPasted(const QString& text) override;
    QMimeData* createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // One edit of the text box's own: every change while the outermost
    // lives goes into one step.
    class Edit
    {
    public:
        Edit(MessageArea& area, EditHistory::Kind kind);
        ~Edit();
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;

    private:
        MessageArea& m_area;
    };

    // The selection a command has set, in message positions, for the text
    // box to take when the command ends.
    struct HeldSelection
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };

    // What every changing write does after the model has taken it.
    void written();
    void noteChange(int position, int removed, int added);
    void noteContentsChanged();
    // Raises changed() once for every revision of the model not yet told.
    void notify();
    // Brings the text box in step with the model: one write of the part
    // that differs. Throws std::bad_alloc, having written nothing, when the
    // write has not the memory it needs, `claim` asks for it and no
    // command has claimed its room.
    void showModel(bool claim);
    void endCommand();
    void replayHistory(bool backwards);
    void placeCaret(qsizetype start, qsizetype length);
    bool selectionReplacementFits(const QString& inserted) const;
    int toMessagePosition(int docPosition) const { return m_mirror.toMessagePosition(docPosition); }
    int toDocumentPosition(int messagePosition, bool roundUp) const
    {
        return m_mirror.toDocumentPosition(messagePosition, roundUp);
    }

    MessageModel m_model;
    MessageMirror m_mirror;
    quint64 m_notified = 0;         // the model's revision changed() last told of
    bool m_writingDocument = false; // the document's notices are the area's own
    std::optional<HeldSelection> m_heldSelection;
    bool m_showTop = false; // the command changed the text: its top comes into view
};

} // namespace ui
