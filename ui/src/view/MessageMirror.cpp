// SPDX-License-Identifier: MIT
#include "ui/MessageMirror.h"

#include "model/TextCompare.h"
#include "ui/TextConvert.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace ui {
namespace {

constexpr char16_t blockSeparator = QChar::ParagraphSeparator;
// Changes up to this many units are read a unit at a time.
constexpr int shortChange = 16;

} // namespace

MessageMirror::MessageMirror(const QTextDocument& document) : m_document(document)
{
    m_documentLength = m_document.characterCount() - 1;
}

// Only the document's own block separators become CR LF: the case and any
// other line break stay as the document holds them, for the model to see
// the edit as it was made.
QString MessageMirror::fromDocumentText(const QString& raw)
{
    const std::u16string_view in = view(raw);
    const auto breaks = std::count(in.begin(), in.end(), blockSeparator);
    if (breaks == 0)
        return raw;
    QString out(raw.size() + breaks, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (const char16_t c : in) {
        if (c == blockSeparator) {
            *o++ = u'\r';
            *o++ = u'\n';
        } else {
            *o++ = c;
        }
    }
    return out;
}

int MessageMirror::takeDocumentLength()
{
    return std::exchange(m_documentLength, m_document.characterCount() - 1);
}

std::optional<MessageMirror::Replacement> MessageMirror::readChange(int position, int& removed,
                                                                    int& added, int oldLength,
                                                                    const MessageText& before) const
{
    // The document may count the block end behind the last character into
    // a change; the lengths before and after are what hold.
    removed = std::clamp(removed, 0, std::max(0, oldLength - position));
    added = removed + m_documentLength - oldLength;
    if (position < 0 || position > oldLength || added < 0 || position + added > m_documentLength)
        return std::nullopt;
    // Positions before the change are the same in the old and the new
    // document.
    const qsizetype from = toMessagePosition(position);
    if (from > before.size())
        return std::nullopt;
    qsizetype to = from;
    for (int i = 0; i < removed && to < before.size(); ++i)
        to += (before.at(to) == u'\r' && to + 1 < before.size()) ? 2 : 1;
    if (added <= shortChange) {
        // A key's worth, read unit by unit: a cursor over it would look up
        // the document's frames for each of its ends.
        QString inserted(added, Qt::Uninitialized);
        for (int i = 0; i < added; ++i)
            inserted[i] = m_document.characterAt(position + i);
        return Replacement{from, to, fromDocumentText(inserted)};
    }
    QTextCursor cursor(const_cast<QTextDocument*>(&m_document));
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    return Replacement{from, to, fromDocumentText(cursor.selectedText())};
}

MessageMirror::Replacement MessageMirror::rereadAll(const MessageText& before) const
{
    const QString now = fromDocumentText(m_document.toRawText());
    const QString& was = before.whole();
    const std::size_t prefix = commonPrefix(view(was), view(now));
    const std::size_t suffix =
        commonSuffix(view(was), view(now), std::size_t(std::min(was.size(), now.size())) - prefix);
    if (prefix == 0 && suffix == 0)
        return {0, was.size(), now};
    return {qsizetype(prefix), was.size() - qsizetype(suffix),
            now.mid(qsizetype(prefix), now.size() - qsizetype(prefix + suffix))};
}

int MessageMirror::toMessagePosition(int docPosition) const
{
    // Each block boundary before the position is one character in the
    // document and two (CR LF) in the message.
    const QTextBlock block = m_document.findBlock(docPosition);
    const int blocksBefore = block.isValid() ? block.blockNumber() : m_document.blockCount() - 1;
    return docPosition + blocksBefore;
}

int MessageMirror::toDocumentPosition(int messagePosition, bool roundUp) const
{
    if (messagePosition <= 0)
        return 0;
    int lo = 0;
    int hi = m_document.blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (m_document.findBlockByNumber(mid).position() + mid <= messagePosition)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = m_document.findBlockByNumber(lo);
    const int blockEnd = block.position() + block.length() - 1;
    const int position = messagePosition - lo;
    if (position <= blockEnd)
        return position;
    // Between the CR and the LF of a line break, or past the end.
    return (roundUp && lo + 1 < m_document.blockCount()) ? blockEnd + 1 : blockEnd;
}

} // namespace ui
