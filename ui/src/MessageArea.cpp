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
#include <cstring>

namespace ui {
namespace {

constexpr QChar blockSeparator = QChar::ParagraphSeparator;

// The document ends a block at CR LF, CR, LF, U+2029 and its two frame
// markers; in the message each of them is one CR LF.
bool breaksLine(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// True when every line break of the text is already a CR LF pair. One
// branch-free pass that the compiler can vectorise: a CR must be followed by
// a LF and a LF preceded by a CR; U+2029 and the frame markers never stand.
bool hasOnlyCrLfBreaks(std::u16string_view in)
{
    if (in.empty())
        return true;
    const char16_t* p = in.data();
    const std::size_t n = in.size();
    unsigned bad = unsigned(p[0] == u'\n') | unsigned(p[n - 1] == u'\r');
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = p[i];
        bad |= unsigned(c == 0x2029) | unsigned((c & 0xFFFE) == 0xFDD0);
    }
    for (std::size_t i = 0; i + 1 < n; ++i)
        bad |= unsigned(p[i] == u'\r') ^ unsigned(p[i + 1] == u'\n');
    return bad == 0;
}

constexpr std::size_t chunk = 256;

// The text with every line break as CR LF; the text itself when it is so already.
QString toMessageForm(const QString& text)
{
    const std::u16string_view in = view(text);
    if (hasOnlyCrLfBreaks(in))
        return text;
    std::u16string out;
    out.reserve(in.size() + in.size() / 8);
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (!breaksLine(in[i])) {
            out.push_back(in[i]);
            continue;
        }
        out.append(u"\r\n");
        if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n')
            ++i;
    }
    return toQString(out);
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
    if (!m_textValid) {
        m_text = expandBreaks(document()->toRawText());
        m_textValid = true;
    }
    return m_text;
}

void MessageArea::setText(const QString& text)
{
    const QString current = this->text();
    if (text.constData() == current.constData() && text.size() == current.size())
        return; // the text just read, written back
    const QString next = toMessageForm(text);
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

    const bool join = m_groupDepth > 0 && m_groupStarted;
    if (m_groupDepth > 0)
        m_groupStarted = true;
    replaceRange(
        toDocumentPosition(int(prefix), false), toDocumentPosition(int(n - suffix), false),
        collapseBreaks(QStringView(next).mid(qsizetype(prefix), qsizetype(m - prefix - suffix))),
        join, &next);
}

void MessageArea::replaceRange(int from, int to, const QString& docText, bool joinPrevious,
                               const QString* result)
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
        // Text known to hold no lower case leaves fixcase nothing to look at.
        if (!hasLower(docText))
            m_dirtyFrom = m_dirtyTo = -1;

        if (result) {
            m_text = *result;
            m_textValid = true;
        }
        setTextCursor(QTextCursor(document()));
        verticalScrollBar()->setValue(0);
    }
    emit changed();
}

void MessageArea::noteChange(int position, int removed, int added)
{
    m_textValid = false;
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
                 upperCasedText(part.mid(first, last - first + 1)), true, nullptr);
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
    if (!hasLower(event->text())) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent upper(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                    event->nativeVirtualKey(), event->nativeModifiers(),
                    upperCasedText(event->text()), event->isAutoRepeat(), quint16(event->count()),
                    event->device());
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

MessageArea::EditGroup::~EditGroup() { --m_area.m_groupDepth; }

} // namespace ui
