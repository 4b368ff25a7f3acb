// SPDX-License-Identifier: MIT
#pragma once

#include "ui/CommandRoom.h"
#include "ui/DeferringLayout.h"
#include "ui/EditHistory.h"
#include "ui/MessageMirror.h"
#include "ui/PasteSafeTextEdit.h"

#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>

#include <optional>
#include <utility>

namespace ui {

// The message area: a multi-line text box whose text is read and written as
// one string with CR LF line breaks, always in capitals. A write that changes
// the text raises changed() inside the write, after putting the caret at the
// start; a write of identical text raises nothing. The user's own edits
// raise changed() too. Text that would take the area past the limits of
// cipher/textlimits.h is refused on every way in.
//
// The area keeps its own undo history (the document's is off): each run of
// typing, each run of deleting, each paste, drop or input-method commit of
// the text box, each other edit, and every write made while one EditGroup
// lives, is one step.
class MessageArea : public PasteSafeTextEdit
{
    Q_OBJECT
public:
    explicit MessageArea(QWidget* parent = nullptr);

    // What a writer knows of the text it writes. A text made from the area's
    // own text by steps that bring in neither lower case nor line breaks
    // (trimming, braces, taking characters off the ends, the letter pass) is
    // in message form already, and the write need not look for either.
    enum class TextForm { Any, Message };

    QString text() const { return m_mirror.text().whole(); }
    // The length of text(), without joining it into one string.
    qsizetype textLength() const { return m_mirror.text().size(); }
    // The line breaks of text(), a CR LF counting one.
    qsizetype lineBreaks() const { return m_mirror.lineBreaks(); }
    void setText(const QString& text, TextForm form = TextForm::Any);

    // Whether `text`, written over the whole area, would be within the limits.
    static bool fits(const QString& text);
    // `text` in message form, ready for a write, when it fits.
    static std::optional<QString> admitted(const QString& text);

    // Positions count a line break as two characters.
    int selectionStart() const;
    void setSelectionStart(int start);
    int selectionLength() const;
    void setSelectionLength(int length);

    // Upper-cases what changed since the last call, as one write joined to
    // the change that caused it. Everything outside that range is already
    // upper case, so this stays cheap on a long text. Returns whether it wrote.
    bool upperCaseChanges();

    const EditHistory& history() const { return m_history; }
    void clearHistory() { m_history.clear(); }

private:
    // One step of the history in the making: every change while the
    // outermost scope lives goes into it.
    class Scope
    {
    public:
        Scope(MessageArea& area, EditHistory::Kind kind);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        MessageArea& m_area;
    };

public:
    // Makes every write while it lives one undo step. When it is left by an
    // exception, its writes are taken back.
    class EditGroup
    {
    public:
        explicit EditGroup(MessageArea& area);
        ~EditGroup();
        EditGroup(const EditGroup&) = delete;
        EditGroup& operator=(const EditGroup&) = delete;

    private:
        LayoutDeferral m_deferral; // first in, last out: the writes are laid out once
        MessageArea& m_area;
        int m_exceptions;
        QString m_before; // the text when the outermost group began
        std::optional<Scope> m_scope;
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
    // An undo, a redo or a paste of the text box's own was refused, the text
    // left as it was, for want of the memory its write needs.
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
    struct KnownChange
    {
        qsizetype from = 0;
        qsizetype to = 0;
        const QString* inserted = nullptr;
        const QString* result = nullptr;
    };

    // Replaces message positions [from, to) by `inserted` (message form) as
    // one edit block; `result`, when given, is the whole text afterwards.
    // `inCapitals` says that `inserted` is known to hold no lower case.
    void replace(qsizetype from, qsizetype to, const QString& inserted,
                 const QString* result = nullptr, bool inCapitals = false);
    // Puts `text` (message form) in place of the whole text; the history
    // shares the old and the new string. `changeEnd` is where the part that
    // differs ends in the new text.
    void replaceWhole(const QString& text, qsizetype changeEnd, bool inCapitals);
    void noteChange(int position, int removed, int added);
    void takeChange(qsizetype from, qsizetype to, QString inserted, const QString* result,
                    qsizetype changeEnd = -1);
    void noteContentsChanged();
    void upperCaseInPlace();
    void applyStep(const EditHistory::Step& step, bool backwards);
    bool claimRoomFor(const EditHistory::Step& step, bool backwards,
                      std::optional<CommandRoom>& room) const;
    void rollBackGroup();
    // Whether putting `inserted` (message form) over the selection keeps the
    // area within the limits.
    bool selectionReplacementFits(const QString& inserted) const;
    int toMessagePosition(int docPosition) const { return m_mirror.toMessagePosition(docPosition); }
    int toDocumentPosition(int messagePosition, bool roundUp) const
    {
        return m_mirror.toDocumentPosition(messagePosition, roundUp);
    }

    MessageMirror m_mirror; // the text, in step with the document
    EditHistory m_history;
    const KnownChange* m_known = nullptr;

    bool m_writing = false;        // a program write, which notifies by itself
    bool m_applying = false;       // undo or redo, which records nothing
    bool m_textChanged = false;    // since the document last said it changed
    bool m_overLimits = false;     // the latest change went past the limits
    bool m_replacingWhole = false; // the document's own notices are not needed
    EditHistory::Replacement m_refused;

    int m_scopeDepth = 0;
    bool m_scopeStarted = false;
    qsizetype m_scopeCaret = 0;
    EditHistory::Kind m_scopeKind = EditHistory::Kind::Single;
    bool m_joinNext = false;
};

} // namespace ui
