// SPDX-License-Identifier: MIT
#include "ui/MessageArea.h"

#include "cipher/linebreak.h"
#include "cipher/textlimits.h"
#include "cipher/uppercase.h"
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
#include <utility>

namespace ui {
namespace {

constexpr QChar blockSeparator = QChar::ParagraphSeparator;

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

constexpr std::size_t chunk = 256;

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

// Document text (blocks separated by U+2029) to message form.
QString expandBreaks(const QString& raw)
{
    const std::u16string_view in = view(raw);
    const auto breaks = std::count(in.begin(), in.end(), blockSeparator.unicode());
    if (breaks == 0)
        return raw;
    QString out(raw.size() + breaks, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (const char16_t c : in) {
        if (c == blockSeparator.unicode()) {
            *o++ = u'\r';
            *o++ = u'\n';
        } else {
            *o++ = c;
        }
    }
    return out;
}

// Message form to document text: each CR LF becomes one block separator.
QString collapseBreaks(QStringView text)
{
    const std::u16string_view in = view(text);
    QString out(text.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') {
            *o++ = blockSeparator.unicode();
            ++i;
        } else {
            *o++ = in[i];
        }
    }
    out.truncate(o - reinterpret_cast<char16_t*>(out.data()));
    return out;
}

std::size_t commonPrefix(std::u16string_view a, std::u16string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i + chunk <= n && std::memcmp(a.data() + i, b.data() + i, chunk * sizeof(char16_t)) == 0)
        i += chunk;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// Common length at the ends, at most `room` units.
std::size_t commonSuffix(std::u16string_view a, std::u16string_view b, std::size_t room)
{
    const char16_t* x = a.data() + a.size();
    const char16_t* y = b.data() + b.size();
    std::size_t i = 0;
    while (i + chunk <= room
           && std::memcmp(x - i - chunk, y - i - chunk, chunk * sizeof(char16_t)) == 0)
        i += chunk;
    while (i < room && x[-1 - std::ptrdiff_t(i)] == y[-1 - std::ptrdiff_t(i)])
        ++i;
    return i;
}

bool isRedoKey(const QKeyEvent* event)
{
    const QKeySequence pressed(event->keyCombination().toCombined() & ~Qt::KeypadModifier);
    return MessageArea::redoKeys().contains(pressed);
}

// Enter and Return, on the keypad or not, with Shift or without. With Shift
// the text box would put a line separator (U+2028) inside the line.
bool startsNewLine(const QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    return enter && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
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
        return QStringLiteral("\r\n");
    const QString text = event->text();
    if (text.isEmpty() || !text.front().isPrint())
        return QString();
    return upperCasedText(text);
}

} // namespace

MessageArea::MessageArea(QWidget* parent) : PasteSafeTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The area keeps its own history; the document would keep every whole
    // text written a second time.
    document()->setUndoRedoEnabled(false);
    m_documentLength = document()->characterCount() - 1;
    m_text = expandBreaks(document()->toRawText());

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
    if (text.constData() == m_text.constData() && text.size() == m_text.size())
        return; // the text just read, written back
    Q_ASSERT(form == TextForm::Any || (!hasLower(text) && hasOnlyCrLfBreaks(view(text))));
    const QString next = form == TextForm::Message ? text : toMessageForm(text);
    if (next == m_text)
        return;

    // Replace only the part that differs, so the rest of the document keeps
    // its layout and the undo step stays small.
    const std::u16string_view a = view(m_text);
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
    if (from == 0 && to == m_text.size() && to > 0) {
        replaceWhole(result ? *result : inserted, -1, inCapitals);
        return;
    }
    const QScopedValueRollback<bool> writing(m_writing, true);
    const KnownChange known{from, to, &inserted, result};
    const QScopedValueRollback<const KnownChange*> knowing(m_known, &known);
    const QString docText = collapseBreaks(inserted);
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
        m_dirtyFrom = m_dirtyTo = -1;
}

void MessageArea::replaceWhole(const QString& text, qsizetype changeEnd, bool inCapitals)
{
    const QScopedValueRollback<bool> writing(m_writing, true);
    {
        const QScopedValueRollback<bool> replacing(m_replacingWhole, true);
        document()->setPlainText(collapseBreaks(text));
    }
    m_documentLength = document()->characterCount() - 1;
    if (inCapitals || !hasLower(text)) {
        m_dirtyFrom = m_dirtyTo = -1;
    } else {
        m_dirtyFrom = 0;
        m_dirtyTo = m_documentLength;
    }
    takeChange(0, m_text.size(), text, &text, changeEnd);
    m_textChanged = false;
}

void MessageArea::noteChange(int position, int removed, int added)
{
    if (m_replacingWhole)
        return;
    const int oldLength = m_documentLength;
    m_documentLength = document()->characterCount() - 1;
    if (m_known) {
        const KnownChange known = *m_known;
        m_known = nullptr;
        takeChange(known.from, known.to, *known.inserted, known.result);
    } else {
        // The document may count the block end behind the last character
        // into a change; the lengths before and after are what hold.
        removed = std::clamp(removed, 0, std::max(0, oldLength - position));
        added = removed + m_documentLength - oldLength;
        const qsizetype from = position >= 0 ? toMessagePosition(position) : -1;
        if (position < 0 || position > oldLength || added < 0 || position + added > m_documentLength
            || from > m_text.size()) {
            reread();
        } else {
            qsizetype to = from;
            for (int i = 0; i < removed && to < m_text.size(); ++i)
                to += (m_text[to] == u'\r' && to + 1 < m_text.size()) ? 2 : 1;
            QTextCursor cursor(document());
            cursor.setPosition(position);
            cursor.setPosition(position + added, QTextCursor::KeepAnchor);
            takeChange(from, to, expandBreaks(cursor.selectedText()), nullptr);
        }
    }

    const int delta = added - removed;
    const int changeEnd = position + added;
    if (m_dirtyFrom < 0) {
        m_dirtyFrom = position;
        m_dirtyTo = changeEnd;
        return;
    }
    auto shift = [&](int p) {
        if (p >= position + removed)
            return p + delta;
        return p < position ? p : changeEnd;
    };
    m_dirtyFrom = std::min(shift(m_dirtyFrom), position);
    m_dirtyTo = std::max(shift(m_dirtyTo), changeEnd);
}

void MessageArea::takeChange(qsizetype from, qsizetype to, QString inserted, const QString* result,
                             qsizetype changeEnd)
{
    QString removed = from == 0 && to == m_text.size() ? m_text : m_text.mid(from, to - from);
    if (removed == inserted)
        return; // a change of format, or an input method's preedit
    const bool usersOwn = !m_writing && !m_applying;
    if (usersOwn && inserted.size() > 0
        && !cipher::replacementFits(view(m_text), std::size_t(m_lineBreaks), std::size_t(from),
                                    std::size_t(to), view(inserted)))
        m_overLimits = true;

    // Each line break is one block boundary of the document, which has
    // taken the change already.
    m_lineBreaks = document()->blockCount() - 1;
    if (result)
        m_text = *result;
    else
        m_text.replace(from, to - from, inserted);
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
        m_history.add({from, std::move(removed), std::move(inserted)}, kind, join, m_text.size());
    if (inScope)
        m_scopeStarted = true;
    if (!step)
        return;
    if (m_history.startedStep() && inScope)
        step->caretBefore = m_scopeCaret;
    step->caretAfter = end;
}

void MessageArea::reread()
{
    const QString now = expandBreaks(document()->toRawText());
    const std::size_t prefix = commonPrefix(view(m_text), view(now));
    const std::size_t suffix = commonSuffix(
        view(m_text), view(now), std::size_t(std::min(m_text.size(), now.size())) - prefix);
    takeChange(qsizetype(prefix), m_text.size() - qsizetype(suffix),
               now.mid(qsizetype(prefix), now.size() - qsizetype(prefix + suffix)), &now);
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

std::optional<std::pair<qsizetype, qsizetype>> MessageArea::lowerCaseSpan() const
{
    if (m_dirtyFrom < 0)
        return std::nullopt;
    // The document may report a change one position off at a block edge.
    const int length = document()->characterCount() - 1;
    const int from = std::clamp(m_dirtyFrom - 1, 0, length);
    const int to = std::clamp(m_dirtyTo + 1, 0, length);
    if (from >= to)
        return std::nullopt;
    QTextCursor range(document());
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    const QString part = range.selectedText();
    // A line separator that came in unconverted (an accessibility tool's
    // insertion) is a line break of the message too, and is mended with the
    // lower case.
    if (!hasLower(part) && !part.contains(QChar::LineSeparator))
        return std::nullopt;
    const auto inMessageForm = [](QChar c) {
        return c != QChar::LineSeparator && cipher::upper(c.unicode()) == c.unicode();
    };
    qsizetype first = 0;
    while (inMessageForm(part[first]))
        ++first;
    qsizetype last = part.size() - 1;
    while (inMessageForm(part[last]))
        --last;
    return std::pair(toMessagePosition(from + int(first)), toMessagePosition(from + int(last) + 1));
}

void MessageArea::upperCaseInPlace()
{
    const auto span = lowerCaseSpan();
    // Looked at once: fixcase then finds nothing left to do.
    m_dirtyFrom = m_dirtyTo = -1;
    if (!span)
        return;
    // The same length in the document (a line separator and a block end are
    // one position each), so the caret and the selection keep their places.
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    {
        const QScopedValueRollback<bool> joining(m_joinNext, true);
        const auto [from, to] = *span;
        replace(from, to, toMessageForm(m_text.mid(from, to - from)));
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool MessageArea::upperCaseChanges()
{
    const auto span = lowerCaseSpan();
    m_dirtyFrom = m_dirtyTo = -1;
    if (!span)
        return false;
    {
        const QScopedValueRollback<bool> writing(m_writing, true);
        const QScopedValueRollback<bool> joining(m_joinNext, true);
        const auto [from, to] = *span;
        replace(from, to, toMessageForm(m_text.mid(from, to - from)));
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
    applyStep(m_history.takeUndo(), true);
}

void MessageArea::redo()
{
    if (!m_history.canRedo())
        return;
    applyStep(m_history.takeRedo(), false);
}

void MessageArea::applyStep(const EditHistory::Step& step, bool backwards)
{
    const qsizetype caret = backwards ? step.caretBefore : step.caretAfter;
    {
        const QScopedValueRollback<bool> applying(m_applying, true);
        if (backwards) {
            for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change)
                replace(change->position, change->position + change->inserted.size(),
                        change->removed);
        } else {
            for (const EditHistory::Replacement& change : step.changes)
                replace(change.position, change.position + change.removed.size(), change.inserted);
        }
    }
    QTextCursor cursor(document());
    cursor.setPosition(toDocumentPosition(int(std::min(caret, m_text.size())), false));
    setTextCursor(cursor);
    ensureCursorVisible();
    emit changed();
}

bool MessageArea::selectionReplacementFits(const QString& inserted) const
{
    const qsizetype from = std::min<qsizetype>(selectionStart(), m_text.size());
    const qsizetype to = std::min<qsizetype>(from + selectionLength(), m_text.size());
    return cipher::replacementFits(view(m_text), std::size_t(m_lineBreaks), std::size_t(from),
                                   std::size_t(to), view(inserted));
}

int MessageArea::toMessagePosition(int docPosition) const
{
    // Each block boundary before the position is one character in the
    // document and two (CR LF) in the message.
    const QTextBlock block = document()->findBlock(docPosition);
    const int blocksBefore = block.isValid() ? block.blockNumber() : document()->blockCount() - 1;
    return docPosition + blocksBefore;
}

int MessageArea::toDocumentPosition(int messagePosition, bool roundUp) const
{
    if (messagePosition <= 0)
        return 0;
    const QTextDocument* doc = document();
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= messagePosition)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const int blockEnd = block.position() + block.length() - 1;
    const int position = messagePosition - lo;
    if (position <= blockEnd)
        return position;
    // Between the CR and the LF of a line break, or past the end.
    return (roundUp && lo + 1 < doc->blockCount()) ? blockEnd + 1 : blockEnd;
}

int MessageArea::selectionStart() const { return toMessagePosition(textCursor().selectionStart()); }

void MessageArea::setSelectionStart(int start)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(toDocumentPosition(start, false));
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
    if (typed.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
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
    if (typed == event->text() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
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
    m_history.breakRun();
    const Scope scope(*this, EditHistory::Kind::Single);
    PasteSafeTextEdit::insertPasted(message);
}

QMimeData* MessageArea::createMimeDataFromSelection() const
{
    // Plain text only, as the program's own Copy puts it.
    auto* data = new QMimeData;
    data->setText(m_text.mid(selectionStart(), selectionLength()));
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
    : m_area(area), m_exceptions(std::uncaught_exceptions())
{
    if (m_area.m_scopeDepth == 0)
        m_before = m_area.m_text;
    m_area.m_history.breakRun();
    m_scope.emplace(area, EditHistory::Kind::Single);
}

MessageArea::EditGroup::~EditGroup()
{
    const bool outermost = m_area.m_scopeDepth == 1;
    if (outermost && m_area.m_scopeStarted) {
        if (std::uncaught_exceptions() > m_exceptions)
            m_area.rollBackGroup();
        else if (m_area.m_text == m_before)
            m_area.m_history.dropNewest(); // writes that came back to the same text
    }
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
