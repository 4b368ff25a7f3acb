// SPDX-License-Identifier: MIT
#include "ui/MessageArea.h"

#include "cipher/linebreak.h"
#include "cipher/textlimits.h"
#include "cipher/uppercase.h"
#include "model/TextCompare.h"
#include "ui/BusyCursor.h"
#include "ui/CommandRoom.h"
#include "ui/DeferringLayout.h"
#include "ui/TextConvert.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

namespace ui {
namespace {

// True when every line break of the text is already a CR LF pair. One
// branch-free pass that the compiler can vectorise: a CR must be followed by
// a LF and a LF preceded by a CR; no other line break stands.
bool hasOnlyCrLfBreaks(std::u16string_view in)
{
    if (in.empty())
        return true;
    const char16_t* p = in.data();
    const std::size_t n = in.size();
    unsigned bad = unsigned(p[0] == u'\n') | unsigned(p[n - 1] == u'\r');
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = p[i];
        bad |= unsigned(cipher::isLineBreak(c) & (c != u'\r') & (c != u'\n'));
    }
    for (std::size_t i = 0; i + 1 < n; ++i)
        bad |= unsigned(p[i] == u'\r') ^ unsigned(p[i + 1] == u'\n');
    return bad == 0;
}

bool hasLower(const QString& text) { return cipher::hasLower(view(text)); }

QString upperCasedText(const QString& text)
{
    if (!hasLower(text))
        return text;
    QString out = text;
    for (QChar& c : out)
        c = QChar(cipher::upper(c.unicode()));
    return out;
}

// The text in capitals with every line break as CR LF, in one copy at most;
// the text itself when it is so already.
QString toMessageForm(const QString& text)
{
    const std::u16string_view in = view(text);
    if (hasOnlyCrLfBreaks(in))
        return upperCasedText(text);
    // Every break grows by one unit at most.
    const auto breaks = std::count_if(in.begin(), in.end(), cipher::isLineBreak);
    QString out(text.size() + qsizetype(breaks), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (!cipher::isLineBreak(in[i])) {
            *o++ = cipher::upper(in[i]);
            continue;
        }
        *o++ = u'\r';
        *o++ = u'\n';
        if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n')
            ++i;
    }
    out.truncate(o - reinterpret_cast<char16_t*>(out.data()));
    return out;
}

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
    return upperCasedText(text);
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
    // The area keeps its own history; the document would keep every whole
    // text written a second time.
    document()->setUndoRedoEnabled(false);

    connect(document(), &QTextDocument::contentsChange, this, &MessageArea::noteChange);
    connect(document(), &QTextDocument::contentsChanged, this, &MessageArea::noteContentsChanged);
}

bool MessageArea::fits(const QString& text) { return admitted(text).has_value(); }

std::optional<QString> MessageArea::admitted(const QString& text)
{
    if (text.size() > qsizetype(2 * cipher::TextLimits::maxCharacters))
        return std::nullopt; // not worth looking at
    QString message = toMessageForm(text);
    if (!cipher::admits(view(message)))
        return std::nullopt;
    return message;
}

void MessageArea::setText(const QString& text, TextForm form)
{
    const QString& current = m_mirror.text().whole();
    if (text.constData() == current.constData() && text.size() == current.size())
        return; // the text just read, written back
    Q_ASSERT(form == TextForm::Any || (!hasLower(text) && hasOnlyCrLfBreaks(view(text))));
    const QString next = form == TextForm::Message ? text : toMessageForm(text);
    if (next == current)
        return;

    // Replace only the part that differs, so the rest of the document keeps
    // its layout and the undo step stays small.
    const std::u16string_view a = view(current);
    const std::u16string_view b = view(next);
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::size_t prefix = commonPrefix(a, b);
    std::size_t suffix = commonSuffix(a, b, std::min(n, m) - prefix);
    // Never split a line break or a surrogate pair.
    if (prefix > 0 && (a[prefix - 1] == u'\r' || QChar::isHighSurrogate(a[prefix - 1])))
        --prefix;
    if (suffix > 0 && (a[n - suffix] == u'\n' || QChar::isLowSurrogate(a[n - suffix])))
        --suffix;

    {
        const LayoutDeferral deferral(*this);
        const QScopedValueRollback<bool> writing(m_writing, true);
        if (2 * (n - prefix - suffix) > n) {
            // Most of the text changes: one whole replacement costs the text
            // box less than taking the old lines out one by one, and the
            // history keeps the two strings that exist anyway.
            replaceWhole(next, qsizetype(m - suffix), true);
        } else {
            const QString inserted =
                prefix == 0 && suffix == 0
                    ? next
                    : next.mid(qsizetype(prefix), qsizetype(m - prefix - suffix));
            replace(qsizetype(prefix), qsizetype(n - suffix), inserted, &next, true);
        }
        setTextCursor(QTextCursor(document()));
        verticalScrollBar()->setValue(0);
    }
    emit changed();
}

void MessageArea::replace(qsizetype from, qsizetype to, const QString& inserted,
                          const QString* result, bool inCapitals)
{
    if (from == 0 && to == m_mirror.text().size() && to > 0) {
        replaceWhole(result ? *result : inserted, -1, inCapitals);
        return;
    }
    const QScopedValueRollback<bool> writing(m_writing, true);
    const KnownChange known{from, to, &inserted, result};
    const QScopedValueRollback<const KnownChange*> knowing(m_known, &known);
    const QString docText = MessageMirror::toDocumentText(inserted);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(toDocumentPosition(int(from), false));
    cursor.setPosition(toDocumentPosition(int(to), false), QTextCursor::KeepAnchor);
    if (docText.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(docText);
    cursor.endEditBlock();
    // Text known to hold no lower case leaves fixcase nothing to look at.
    if (inCapitals || !hasLower(docText))
        m_mirror.markClean();
}

void MessageArea::replaceWhole(const QString& text, qsizetype changeEnd, bool inCapitals)
{
    const QScopedValueRollback<bool> writing(m_writing, true);
    {
        const QScopedValueRollback<bool> replacing(m_replacingWhole, true);
        document()->setPlainText(MessageMirror::toDocumentText(text));
    }
    m_mirror.takeDocumentLength();
    if (inCapitals || !hasLower(text))
        m_mirror.markClean();
    else
        m_mirror.markAll();
    takeChange(0, m_mirror.text().size(), text, &text, changeEnd);
    m_textChanged = false;
}

void MessageArea::noteChange(int position, int removed, int added)
{
    if (m_replacingWhole)
        return;
    const int oldLength = m_mirror.takeDocumentLength();
    if (m_known) {
        const KnownChange known = *m_known;
        m_known = nullptr;
        takeChange(known.from, known.to, *known.inserted, known.result);
    } else {
        std::optional<MessageMirror::Replacement> change =
            m_mirror.readChange(position, removed, added, oldLength);
        if (!change)
            change = m_mirror.rereadAll();
        takeChange(change->from, change->to, std::move(change->inserted), nullptr);
    }
    m_mirror.markChanged(position, removed, added);
}

void MessageArea::takeChange(qsizetype from, qsizetype to, QString inserted, const QString* result,
                             qsizetype changeEnd)
{
    const MessageText& text = m_mirror.text();
    QString removed = text.mid(from, to - from);
    if (removed == inserted)
        return; // a change of format, or an input method's preedit
    const bool usersOwn = !m_writing && !m_applying;
    if (usersOwn && inserted.size() > 0 && !m_mirror.replacementFits(from, to, inserted))
        m_overLimits = true;

    m_mirror.apply(from, to, inserted, result);
    m_textChanged = true;

    const qsizetype end = changeEnd >= 0 ? changeEnd : from + inserted.size();
    if (m_overLimits) {
        m_refused = {from, std::move(removed), std::move(inserted)};
        return;
    }
    if (m_applying)
        return;
    const bool inScope = m_scopeDepth > 0;
    const bool join = m_joinNext || (inScope && m_scopeStarted);
    const EditHistory::Kind kind = inScope ? m_scopeKind : EditHistory::Kind::Single;
    EditHistory::Step* step =
        m_history.add({from, std::move(removed), std::move(inserted)}, kind, join, text.size());
    if (inScope)
        m_scopeStarted = true;
    if (!step)
        return;
    if (m_history.startedStep() && inScope)
        step->caretBefore = m_scopeCaret;
    step->caretAfter = end;
}

void MessageArea::noteContentsChanged()
{
    if (m_replacingWhole)
        return;
    if (!m_textChanged)
        return;
    m_textChanged = false;
    if (m_writing)
        return; // a write of the program's own, which notifies by itself
    if (m_overLimits) {
        // Taken back at once: the area never holds more than it can edit.
        m_overLimits = false;
        const EditHistory::Replacement refused = std::exchange(m_refused, {});
        const QScopedValueRollback<bool> applying(m_applying, true);
        replace(refused.position, refused.position + refused.inserted.size(), refused.removed);
        m_textChanged = false;
        return;
    }
    upperCaseInPlace();
    emit changed();
}

void MessageArea::upperCaseInPlace()
{
    const auto span = m_mirror.lowerCaseSpan();
    // Looked at once: fixcase then finds nothing left to do.
    m_mirror.markClean();
    if (!span)
        return;
    // The same length in the document (a line separator and a block end are
    // one position each), so the caret and the selection keep their places.
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    {
        const QScopedValueRollback<bool> joining(m_joinNext, true);
        const auto [from, to] = *span;
        replace(from, to, toMessageForm(m_mirror.text().mid(from, to - from)));
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool MessageArea::upperCaseChanges()
{
    const auto span = m_mirror.lowerCaseSpan();
    m_mirror.markClean();
    if (!span)
        return false;
    {
        const QScopedValueRollback<bool> writing(m_writing, true);
        const QScopedValueRollback<bool> joining(m_joinNext, true);
        const auto [from, to] = *span;
        replace(from, to, toMessageForm(m_mirror.text().mid(from, to - from)));
        setTextCursor(QTextCursor(document()));
        verticalScrollBar()->setValue(0);
    }
    emit changed();
    return true;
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

void MessageArea::undo()
{
    if (!m_history.canUndo())
        return;
    std::optional<CommandRoom> room;
    if (!claimRoomFor(*m_history.newest(), true, room)) {
        emit outOfMemory();
        return;
    }
    applyStep(m_history.takeUndo(), true);
}

void MessageArea::redo()
{
    if (!m_history.canRedo())
        return;
    std::optional<CommandRoom> room;
    if (!claimRoomFor(*m_history.nextRedo(), false, room)) {
        emit outOfMemory();
        return;
    }
    applyStep(m_history.takeRedo(), false);
}

bool MessageArea::claimRoomFor(const EditHistory::Step& step, bool backwards,
                               std::optional<CommandRoom>& room) const
{
    // A step is taken only once its writes have the memory they need; else
    // it stays where it is, and so does the text. What a write takes out
    // frees its part of the text box first, and the history holds the
    // strings already: the room is for the texts the writes put in and the
    // text they leave, and the lines they add.
    qsizetype length = m_mirror.text().size();
    qsizetype longest = 0;
    qint64 breaks = m_mirror.lineBreaks();
    qint64 most = 0;
    qint64 added = 0;
    const qint64 start = breaks;
    const qsizetype count = qsizetype(step.changes.size());
    for (qsizetype i = 0; i < count; ++i) {
        const EditHistory::Replacement& change =
            step.changes[std::size_t(backwards ? count - 1 - i : i)];
        const QString& in = backwards ? change.removed : change.inserted;
        const QString& out = backwards ? change.inserted : change.removed;
        length += in.size() - out.size();
        longest = std::max({longest, in.size(), length});
        breaks += CommandRoom::lineBreaksOf(in) - CommandRoom::lineBreaksOf(out);
        most = std::max(most, breaks);
        added = std::max(added, breaks - start);
    }
    try {
        room.emplace(CommandRoom::forText(longest, most, added));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void MessageArea::applyStep(const EditHistory::Step& step, bool backwards)
{
    const qsizetype caret = backwards ? step.caretBefore : step.caretAfter;
    qsizetype size = 0;
    for (const EditHistory::Replacement& change : step.changes)
        size += change.removed.size() + change.inserted.size();
    const BusyCursor busy(size >= BusyCursor::slowLength);
    {
        const LayoutDeferral deferral(*this);
        {
            const QScopedValueRollback<bool> applying(m_applying, true);
            if (backwards) {
                for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change)
                    replace(change->position, change->position + change->inserted.size(),
                            change->removed);
            } else {
                for (const EditHistory::Replacement& change : step.changes)
                    replace(change.position, change.position + change.removed.size(),
                            change.inserted);
            }
        }
        QTextCursor cursor(document());
        cursor.setPosition(toDocumentPosition(int(std::min(caret, m_mirror.text().size())), false));
        setTextCursor(cursor);
    }
    ensureCursorVisible();
    emit changed();
}

bool MessageArea::selectionReplacementFits(const QString& inserted) const
{
    const qsizetype size = m_mirror.text().size();
    const qsizetype from = std::min<qsizetype>(selectionStart(), size);
    const qsizetype to = std::min<qsizetype>(from + selectionLength(), size);
    return m_mirror.replacementFits(from, to, inserted);
}

int MessageArea::selectionStart() const { return toMessagePosition(textCursor().selectionStart()); }

void MessageArea::setSelectionStart(int start)
{
    QTextCursor cursor = textCursor();
    const int position = toDocumentPosition(start, false);
    if (!cursor.hasSelection() && cursor.position() == position) {
        // Already there: placing a cursor lays out its line to find its x.
        ensureCursorVisible();
        return;
    }
    cursor.setPosition(position);
    setTextCursor(cursor);
    ensureCursorVisible();
}

int MessageArea::selectionLength() const
{
    const QTextCursor cursor = textCursor();
    return toMessagePosition(cursor.selectionEnd()) - toMessagePosition(cursor.selectionStart());
}

void MessageArea::setSelectionLength(int length)
{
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
        m_history.breakRun();
        const Scope scope(*this, Kind::Single);
        QPlainTextEdit::keyPressEvent(event);
        m_history.breakRun();
        return;
    }
    if (isBackwardDeletion(event) || isForwardDeletion(event)) {
        const Scope scope(*this, isBackwardDeletion(event) ? Kind::Backspace : Kind::Delete);
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString typed = typedText(event);
    if (typed.isEmpty()
        || (!startsNewLine(event)
            && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))) {
        // Moving the caret, or a key that types nothing: a run ends here.
        m_history.breakRun();
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (!selectionReplacementFits(typed)) {
        event->accept();
        return;
    }
    const Scope scope(*this, Kind::Typing);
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
    const QString commit = toMessageForm(event->commitString());
    if (!selectionReplacementFits(commit)) {
        event->accept();
        return;
    }
    m_history.breakRun();
    const Scope scope(*this, EditHistory::Kind::Single);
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
    const QString message = toMessageForm(text);
    if (!selectionReplacementFits(message))
        return;
    // Nor when the write would not have the memory it needs.
    std::optional<CommandRoom> room;
    try {
        const qint64 added = CommandRoom::lineBreaksOf(message);
        room.emplace(CommandRoom::forText(m_mirror.text().size() + message.size(),
                                          m_mirror.lineBreaks() + added, added));
    } catch (const std::bad_alloc&) {
        emit outOfMemory();
        return;
    }
    m_history.breakRun();
    const Scope scope(*this, EditHistory::Kind::Single);
    PasteSafeTextEdit::insertPasted(message);
}

QMimeData* MessageArea::createMimeDataFromSelection() const
{
    // Plain text only, as the program's own Copy puts it.
    auto* data = new QMimeData;
    data->setText(m_mirror.text().mid(selectionStart(), selectionLength()));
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
        action->setEnabled(isUndo ? m_history.canUndo() : m_history.canRedo());
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void MessageArea::dropEvent(QDropEvent* event)
{
    // A move within the area takes the text out and puts it in: one step.
    m_history.breakRun();
    {
        const Scope scope(*this, EditHistory::Kind::Single);
        QPlainTextEdit::dropEvent(event);
    }
    m_history.breakRun();
}

void MessageArea::mousePressEvent(QMouseEvent* event)
{
    m_history.breakRun();
    QPlainTextEdit::mousePressEvent(event);
}

void MessageArea::focusOutEvent(QFocusEvent* event)
{
    m_history.breakRun();
    QPlainTextEdit::focusOutEvent(event);
}

MessageArea::Scope::Scope(MessageArea& area, EditHistory::Kind kind) : m_area(area)
{
    if (m_area.m_scopeDepth++ > 0)
        return;
    m_area.m_scopeStarted = false;
    m_area.m_scopeKind = kind;
    m_area.m_scopeCaret = m_area.selectionStart();
}

MessageArea::Scope::~Scope()
{
    if (--m_area.m_scopeDepth > 0 || !m_area.m_scopeStarted)
        return;
    if (EditHistory::Step* step = m_area.m_history.newest())
        step->caretAfter = m_area.selectionStart();
}

MessageArea::EditGroup::EditGroup(MessageArea& area)
    : m_deferral(area), m_area(area), m_exceptions(std::uncaught_exceptions())
{
    if (m_area.m_scopeDepth == 0) {
        m_before = m_area.text();
        m_area.m_history.beginCommand();
    }
    m_area.m_history.breakRun();
    m_scope.emplace(area, EditHistory::Kind::Single);
}

MessageArea::EditGroup::~EditGroup()
{
    const bool outermost = m_area.m_scopeDepth == 1;
    if (outermost && m_area.m_scopeStarted) {
        if (std::uncaught_exceptions() > m_exceptions)
            m_area.rollBackGroup();
        else if (m_area.m_mirror.text().whole() == m_before)
            m_area.m_history.dropNewest(); // writes that came back to the same text
        else
            try {
                m_area.m_history.collapseNewest(m_before, m_area.text());
            } catch (const std::bad_alloc&) {
                // The step stays as it was written.
            }
    }
    if (outermost)
        m_area.m_history.endCommand(m_area.textLength());
    m_scope.reset();
}

void MessageArea::rollBackGroup()
{
    // Leaving the area half-written would be worse than keeping the text it
    // had; if even that fails, the history at least forgets the step.
    try {
        if (EditHistory::Step* step = m_history.newest()) {
            const QScopedValueRollback<bool> applying(m_applying, true);
            for (auto change = step->changes.rbegin(); change != step->changes.rend(); ++change)
                replace(change->position, change->position + change->inserted.size(),
                        change->removed);
        }
        m_history.dropNewest();
        setTextCursor(QTextCursor(document()));
        emit changed();
    } catch (...) {
        m_history.clear();
    }
}

} // namespace ui
