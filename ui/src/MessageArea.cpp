#include "ui/MessageArea.h"

#include "cipher/uppercase.h"
#include "ui/TextConvert.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace ui {
namespace {

constexpr QChar blockSeparator = QChar::ParagraphSeparator;

// The document ends a block at CR LF, CR, LF, U+2029 and its two frame
// markers; each of them therefore becomes one line break.
bool breaksBlock(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\r' || u == u'\n' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

QString toDocumentForm(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), breaksBlock))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!breaksBlock(c)) {
            out.append(c);
            continue;
        }
        out.append(blockSeparator);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return out;
}

QString toMessageForm(QString raw)
{
    if (!raw.contains(blockSeparator))
        return raw;
    return raw.replace(blockSeparator, QLatin1String("\r\n"));
}

bool hasLower(const QString& text)
{
    return cipher::hasLower(view(text));
}

QString upperCasedText(const QString& text)
{
    if (!hasLower(text))
        return text;
    QString out = text;
    for (QChar& c : out)
        c = QChar(cipher::upper(c.unicode()));
    return out;
}

} // namespace

MessageArea::MessageArea(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    connect(document(), &QTextDocument::contentsChange, this, &MessageArea::noteChange);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_writing)
            emit changed();
    });
}

QString MessageArea::text() const
{
    return toMessageForm(document()->toRawText());
}

void MessageArea::setText(const QString& text)
{
    const QString next = toDocumentForm(text);
    const QString current = document()->toRawText();
    if (next == current)
        return;

    // Replace only the part that differs, so the rest of the document keeps
    // its layout and the undo step stays small.
    const qsizetype n = current.size();
    const qsizetype m = next.size();
    qsizetype prefix = 0;
    while (prefix < n && prefix < m && current[prefix] == next[prefix])
        ++prefix;
    if (prefix > 0 && current[prefix - 1].isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && current[n - 1 - suffix] == next[m - 1 - suffix])
        ++suffix;
    if (suffix > 0 && current[n - suffix].isLowSurrogate())
        --suffix;

    const bool join = m_groupDepth > 0 && m_groupStarted;
    if (m_groupDepth > 0)
        m_groupStarted = true;
    replaceRange(int(prefix), int(n - suffix), next.mid(prefix, m - prefix - suffix), join);
}

void MessageArea::replaceRange(int from, int to, const QString& docText, bool joinPrevious)
{
    {
        const QScopedValueRollback<bool> writing(m_writing, true);
        QTextCursor cursor(document());
        if (joinPrevious)
            cursor.joinPreviousEditBlock();
        else
            cursor.beginEditBlock();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        if (docText.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(docText);
        cursor.endEditBlock();

        setTextCursor(QTextCursor(document()));
        verticalScrollBar()->setValue(0);
    }
    emit changed();
}

void MessageArea::noteChange(int position, int removed, int added)
{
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

bool MessageArea::upperCaseChanges()
{
    if (m_dirtyFrom < 0)
        return false;
    // The document may report a change one position off at a block edge.
    const int length = document()->characterCount() - 1;
    const int from = std::clamp(m_dirtyFrom - 1, 0, length);
    const int to = std::clamp(m_dirtyTo + 1, 0, length);
    m_dirtyFrom = m_dirtyTo = -1;
    if (from >= to)
        return false;

    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    const QString part = cursor.selectedText();
    if (!hasLower(part))
        return false;

    qsizetype first = 0;
    while (cipher::upper(part[first].unicode()) == part[first].unicode())
        ++first;
    qsizetype last = part.size() - 1;
    while (cipher::upper(part[last].unicode()) == part[last].unicode())
        --last;
    replaceRange(from + int(first), from + int(last) + 1,
                 upperCasedText(part.mid(first, last - first + 1)), true);
    return true;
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

int MessageArea::selectionStart() const
{
    return toMessagePosition(textCursor().selectionStart());
}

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
    if (!hasLower(event->text())) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent upper(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                    event->nativeVirtualKey(), event->nativeModifiers(), upperCasedText(event->text()),
                    event->isAutoRepeat(), quint16(event->count()), event->device());
    QPlainTextEdit::keyPressEvent(&upper);
    event->setAccepted(upper.isAccepted());
}

void MessageArea::inputMethodEvent(QInputMethodEvent* event)
{
    if (!hasLower(event->commitString())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent upper(event->preeditString(), event->attributes());
    upper.setCommitString(upperCasedText(event->commitString()), event->replacementStart(),
                          event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&upper);
    event->setAccepted(upper.isAccepted());
}

void MessageArea::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText() || !hasLower(source->text())) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData upper;
    upper.setText(upperCasedText(source->text()));
    QPlainTextEdit::insertFromMimeData(&upper);
}

MessageArea::EditGroup::EditGroup(MessageArea& area) : m_area(area)
{
    if (m_area.m_groupDepth++ == 0)
        m_area.m_groupStarted = false;
}

MessageArea::EditGroup::~EditGroup()
{
    --m_area.m_groupDepth;
}

} // namespace ui
