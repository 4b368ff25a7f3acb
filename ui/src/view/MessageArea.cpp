// SPDX-License-Identifier: MIT
#include "ui/MessageArea.h"

#include "cipher/textlimits.h"
#include "ui/BusyCursor.h"
#include "ui/CommandRoom.h"
#include "ui/DeferringLayout.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace ui {
namespace {

bool isRedoKey(const QKeyEvent* event)
{
    const QKeySequence pressed(event->keyCombination().toCombined() & ~Qt::KeypadModifier);
    return MessageArea::redoKeys().contains(pressed);
}

// Enter and Return, on the keypad or not, alone or with Shift, Ctrl or both,
// as a multi-line text box takes them; chords with Alt or the logo key are
// the menus' and the desktop's. With Shift the text box would put a line
// separator (U+2028) inside the line, and with Ctrl nothing.
bool startsNewLine(const QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    return enter
           && !(event->modifiers()
                & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier));
}

bool isBackwardDeletion(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Backspace || event->matches(QKeySequence::DeleteStartOfWord);
}

bool isForwardDeletion(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord)
           || event->matches(QKeySequence::DeleteEndOfLine);
}

// The text a key press puts in, in message form; empty for keys that type
// nothing.
QString typedText(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return startsNewLine(event) ? QStringLiteral("\r\n") : QString();
    const QString text = event->text();
    if (text.isEmpty() || !text.front().isPrint())
        return QString();
    return MessageModel::inMessageForm(text);
}

// The area's document, laid out by a layout that can hold back the layout
// of long lines while a command writes.
QTextDocument& withDeferringLayout(QPlainTextEdit& edit)
{
    auto* document = new QTextDocument(&edit);
    document->setDocumentLayout(new DeferringLayout(document));
    edit.setDocument(document);
    return *document;
}

} // namespace

MessageArea::MessageArea(QWidget* parent)
    : PasteSafeTextEdit(parent), m_mirror(withDeferringLayout(*this))
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The model keeps the history; the document would keep every whole
    // text written a second time.
    document()->setUndoRedoEnabled(false);

    connect(document(), &QTextDocument::contentsChange, this, &MessageArea::noteChange);
    connect(document(), &QTextDocument::contentsChanged, this, &MessageArea::noteContentsChanged);
}

void MessageArea::setText(const QString& text, TextForm form)
{
    const EditGroup group(*this);
    if (m_model.write(text, form))
        written();
}

void MessageArea::setText(const MessageModel::Message& message)
{
    const EditGroup group(*this);
    if (m_model.write(message))
        written();
}

void MessageArea::replaceRange(qsizetype from, qsizetype to, const QString& inserted)
{
    const EditGroup group(*this);
    if (m_model.writeRange(from, to, inserted))
        written();
}

void MessageArea::keepRange(qsizetype from, qsizetype to)
{
    const EditGroup group(*this);
    if (m_model.keepRange(from, to))
        written();
}

void MessageArea::written()
{
    // Where a changing write leaves the caret, with the top in view.
    m_heldSelection = HeldSelection{};
    m_showTop = true;
    notify();
}

void MessageArea::notify()
{
    if (m_model.revision() == m_notified)
        return;
    m_notified = m_model.revision();
    emit changed();
}

void MessageArea::noteChange(int position, int removed, int added)
{
    if (m_writingDocument)
        return;
    const int oldLength = m_mirror.takeDocumentLength();
    // The document showed the model's text before this change, unless an
    // earlier change is not caught up with yet.
    std::optional<MessageMirror::Replacement> change;
    if (!m_model.viewChange())
        change = m_mirror.readChange(position, removed, added, oldLength, m_model.text());
    if (!change)
        change = m_mirror.rereadAll(m_model.text());
    m_model.takeEdit(change->from, change->to, change->inserted);
}

void MessageArea::noteContentsChanged()
{
    if (m_writingDocument || m_model.mode() == MessageModel::Mode::Command)
        return;
    if (const std::optional<MessageModel::ViewChange> change = m_model.viewChange()) {
        // Capitals, CR LF, or a refused edit taken back. When the length
        // stays, so do the caret and the selection.
        const int anchor = textCursor().anchor();
        const int position = textCursor().position();
        showModel(false);
        if (change->viewTo == change->modelTo) {
            QTextCursor cursor = textCursor();
            cursor.setPosition(anchor);
            cursor.setPosition(position, QTextCursor::KeepAnchor);
            setTextCursor(cursor);
        }
    }
    notify();
}

void MessageArea::showModel(bool claim)
{
    if (!m_model.viewChange())
        return;
    const MessageModel::ViewChange change = *m_model.viewChange();
    const MessageText& text = m_model.text();
    const qsizetype viewLength = text.size() - (change.modelTo - change.viewTo);
    // A command that claimed its room has the memory of this write too; a
    // second claim beside it would be refused where the first one was not.
    std::optional<CommandRoom> room;
    if (claim && !CommandRoom::claimed()) {
        const qint64 breaks = m_model.lineBreaks();
        room.emplace(
            CommandRoom::forText(text.size(), breaks, breaks - (document()->blockCount() - 1)));
    }
    const LayoutDeferral deferral(*this);
    const QScopedValueRollback<bool> writing(m_writingDocument, true);
    if (2 * (change.viewTo - change.from) > viewLength || viewLength == 0) {
        // Most of the text changes: one whole replacement costs the text
        // box less than taking the old lines out one by one.
        // The document takes each CR LF as one block boundary itself.
        document()->setPlainText(text.whole());
    } else {
        const QString inserted = text.mid(change.from, change.modelTo - change.from);
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        cursor.setPosition(toDocumentPosition(int(change.from), false));
        cursor.setPosition(toDocumentPosition(int(change.viewTo), false), QTextCursor::KeepAnchor);
        if (inserted.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(inserted);
        cursor.endEditBlock();
    }
    m_mirror.takeDocumentLength();
    m_model.viewShown();
}

MessageArea::EditGroup::EditGroup(MessageArea& area)
    : m_area(area), m_exceptions(std::uncaught_exceptions())
{
    m_area.m_model.beginCommand(m_area.selectionStart());
}

MessageArea::EditGroup::~EditGroup() noexcept(false)
{
    MessageModel& model = m_area.m_model;
    if (!model.endingOutermost()) {
        model.endCommand(0);
        return;
    }
    if (std::uncaught_exceptions() > m_exceptions) {
        // The text box has shown none of the writes: the model goes back.
        model.abandonCommand();
        m_area.m_heldSelection.reset();
        m_area.m_showTop = false;
        m_area.notify();
        return;
    }
    m_area.endCommand();
}

void MessageArea::endCommand()
{
    const std::optional<HeldSelection> held = std::exchange(m_heldSelection, std::nullopt);
    const bool top = std::exchange(m_showTop, false);
    {
        const LayoutDeferral deferral(*this);
        try {
            showModel(true);
        } catch (const std::bad_alloc&) {
            // Nothing was written: the text stays as the text box shows it,
            // and the command fails as if its own write had.
            m_model.abandonCommand();
            notify();
            throw;
        }
        if (held)
            placeCaret(held->start, held->length);
        if (top)
            verticalScrollBar()->setValue(0);
    }
    if (held)
        ensureCursorVisible();
    m_model.endCommand(selectionStart());
}

void MessageArea::placeCaret(qsizetype start, qsizetype length)
{
    QTextCursor cursor = textCursor();
    const qsizetype size = textLength();
    start = std::clamp<qsizetype>(start, 0, size);
    length = std::clamp<qsizetype>(length, 0, size - start);
    const int begin = toDocumentPosition(int(start), false);
    const int end = length > 0 ? toDocumentPosition(int(start + length), true) : begin;
    if (!cursor.hasSelection() && cursor.position() == begin && end == begin)
        return; // already there: placing a cursor lays out its line to find its x
    if (begin == 0 && end == 0) {
        // A new cursor starts at the text's start with its x known.
        setTextCursor(QTextCursor(document()));
        return;
    }
    cursor.setPosition(begin);
    if (end != begin)
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

const QList<QKeySequence>& MessageArea::redoKeys()
{
    // The platform's own, and both that editors commonly take.
    static const QList<QKeySequence> keys = [] {
        QList<QKeySequence> all = QKeySequence::keyBindings(QKeySequence::Redo);
        for (const QKeySequence& keys :
             {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
            if (!all.contains(keys))
                all.append(keys);
        return all;
    }();
    return keys;
}

void MessageArea::undo() { replayHistory(true); }

void MessageArea::redo() { replayHistory(false); }

void MessageArea::replayHistory(bool backwards)
{
    const EditHistory& history = m_model.history();
    const EditHistory::Step* step = backwards ? history.nextUndo() : history.nextRedo();
    if (!step)
        return;
    std::optional<CommandRoom> room;
    if (!(backwards ? m_model.claimRoomForUndo(room) : m_model.claimRoomForRedo(room))) {
        emit outOfMemory();
        return;
    }
    qsizetype size = 0;
    for (const EditHistory::Replacement& change : step->changes)
        size += change.removed.size() + change.inserted.size();
    const BusyCursor busy(size >= BusyCursor::slowLength);
    {
        const LayoutDeferral deferral(*this);
        const std::optional<qsizetype> caret = backwards ? m_model.undo() : m_model.redo();
        showModel(false);
        placeCaret(caret.value_or(0), 0);
    }
    ensureCursorVisible();
    notify();
}

bool MessageArea::selectionReplacementFits(const QString& inserted) const
{
    const qsizetype size = textLength();
    const qsizetype from = std::min<qsizetype>(selectionStart(), size);
    const qsizetype to = std::min<qsizetype>(from + selectionLength(), size);
    return m_model.replacementFits(from, to, inserted);
}

int MessageArea::selectionStart() const
{
    if (m_heldSelection)
        return int(m_heldSelection->start);
    return toMessagePosition(textCursor().selectionStart());
}

void MessageArea::setSelectionStart(int start)
{
    if (m_model.mode() == MessageModel::Mode::Command) {
        m_heldSelection = HeldSelection{std::clamp<qsizetype>(start, 0, textLength()), 0};
        return;
    }
    placeCaret(std::max(0, start), 0);
    ensureCursorVisible();
}

int MessageArea::selectionLength() const
{
    if (m_heldSelection)
        return int(m_heldSelection->length);
    const QTextCursor cursor = textCursor();
    return toMessagePosition(cursor.selectionEnd()) - toMessagePosition(cursor.selectionStart());
}

void MessageArea::setSelectionLength(int length)
{
    if (m_model.mode() == MessageModel::Mode::Command) {
        const qsizetype start = selectionStart();
        m_heldSelection =
            HeldSelection{start, std::clamp<qsizetype>(length, 0, textLength() - start)};
        return;
    }
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = toDocumentPosition(toMessagePosition(start) + std::max(0, length), true);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void MessageArea::keyPressEvent(QKeyEvent* event)
{
    using Kind = EditHistory::Kind;
    // A key that types a printable character without Ctrl, Alt or the logo
    // key is bound to nothing else: typing skips the lookups of bindings.
    const bool printable =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        && !event->text().isEmpty() && event->text().front().isPrint();
    if (!printable) {
        if (event->matches(QKeySequence::Undo)) {
            undo();
            event->accept();
            return;
        }
        if (isRedoKey(event)) {
            redo();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) {
            m_model.breakRun();
            const Edit edit(*this, Kind::Single);
            QPlainTextEdit::keyPressEvent(event);
            m_model.breakRun();
            return;
        }
        if (isBackwardDeletion(event) || isForwardDeletion(event)) {
            const Edit edit(*this, isBackwardDeletion(event) ? Kind::Backspace : Kind::Delete);
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
    }
    const QString typed = typedText(event);
    if (typed.isEmpty()
        || (!startsNewLine(event)
            && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))) {
        // Moving the caret, or a key that types nothing: a run ends here.
        m_model.breakRun();
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (!selectionReplacementFits(typed)) {
        event->accept();
        return;
    }
    const Edit edit(*this, Kind::Typing);
    if (startsNewLine(event)) {
        // The message's CR LF, which the text box makes of a plain Return.
        QKeyEvent plain(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                        event->isAutoRepeat(), quint16(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    if (typed == event->text()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent upper(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                    event->nativeVirtualKey(), event->nativeModifiers(), typed,
                    event->isAutoRepeat(), quint16(event->count()), event->device());
    QPlainTextEdit::keyPressEvent(&upper);
    event->setAccepted(upper.isAccepted());
}

void MessageArea::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty()) {
        // A preedit alone changes no text.
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Its line breaks as the message's, which the text box takes as CR LF.
    const QString commit = MessageModel::inMessageForm(event->commitString());
    if (!selectionReplacementFits(commit)) {
        event->accept();
        return;
    }
    m_model.breakRun();
    const Edit edit(*this, EditHistory::Kind::Single);
    QInputMethodEvent upper(event->preeditString(), event->attributes());
    upper.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&upper);
    event->setAccepted(upper.isAccepted());
}

void MessageArea::insertPasted(const QString& text)
{
    if (text.size() > qsizetype(2 * cipher::TextLimits::maxCharacters))
        return;
    // A line separator in it is a line break, as everywhere else.
    const QString message = MessageModel::inMessageForm(text);
    if (!selectionReplacementFits(message))
        return;
    // Nor when the write would not have the memory it needs.
    std::optional<CommandRoom> room;
    try {
        const qint64 added = CommandRoom::lineBreaksOf(message);
        room.emplace(
            CommandRoom::forText(textLength() + message.size(), lineBreaks() + added, added));
    } catch (const std::bad_alloc&) {
        emit outOfMemory();
        return;
    }
    m_model.breakRun();
    const Edit edit(*this, EditHistory::Kind::Single);
    PasteSafeTextEdit::insertPasted(message);
}

QMimeData* MessageArea::createMimeDataFromSelection() const
{
    // Plain text only, as the program's own Copy puts it.
    auto* data = new QMimeData;
    data->setText(m_model.text().mid(selectionStart(), selectionLength()));
    return data;
}

void MessageArea::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name != QLatin1String("edit-undo") && name != QLatin1String("edit-redo"))
            continue;
        const bool isUndo = name == QLatin1String("edit-undo");
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this,
                isUndo ? &MessageArea::undo : &MessageArea::redo);
        action->setEnabled(isUndo ? m_model.history().canUndo() : m_model.history().canRedo());
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void MessageArea::dropEvent(QDropEvent* event)
{
    // A move within the area takes the text out and puts it in: one step.
    m_model.breakRun();
    {
        const Edit edit(*this, EditHistory::Kind::Single);
        QPlainTextEdit::dropEvent(event);
    }
    m_model.breakRun();
}

void MessageArea::mousePressEvent(QMouseEvent* event)
{
    m_model.breakRun();
    QPlainTextEdit::mousePressEvent(event);
}

void MessageArea::focusOutEvent(QFocusEvent* event)
{
    m_model.breakRun();
    QPlainTextEdit::focusOutEvent(event);
}

MessageArea::Edit::Edit(MessageArea& area, EditHistory::Kind kind) : m_area(area)
{
    m_area.m_model.beginEdit(kind, m_area.selectionStart());
}

MessageArea::Edit::~Edit() { m_area.m_model.endEdit(m_area.selectionStart()); }

} // namespace ui
