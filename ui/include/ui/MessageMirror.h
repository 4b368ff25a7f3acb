// SPDX-License-Identifier: MIT
#pragma once

#include "ui/MessageText.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

class QTextDocument;

namespace ui {

// The message area's text kept in step with its document: the message as
// one text with CR LF line breaks, the conversion between message positions
// (a line break counts two) and document positions (a block boundary counts
// one), and the range of the document that may hold lower case.
//
// Invariant, whenever the document is not in the middle of a change: text()
// spells the document's text with each block boundary as CR LF;
// lineBreaks() is the document's block count less one; documentLength() is
// its character count less the final block end; every lower-case character
// of the document lies within the dirty range, or there is none when the
// range is empty.
class MessageMirror
{
public:
    explicit MessageMirror(const QTextDocument& document);

    const MessageText& text() const { return m_text; }
    qsizetype lineBreaks() const { return m_lineBreaks; }
    int documentLength() const { return m_documentLength; }

    // A replacement of message positions [from, to) by `inserted`.
    struct Replacement
    {
        qsizetype from = 0;
        qsizetype to = 0;
        QString inserted;
    };

    // Takes the document's new length and returns the one before.
    int takeDocumentLength();
    // The document's change at `position` (document positions, as the
    // document reports it, over a document `oldLength` long before) as a
    // message replacement; none when the report does not add up, and the
    // text must be read again. `removed` and `added` are put right where the
    // document counted the final block end in.
    std::optional<Replacement> readChange(int position, int& removed, int& added,
                                          int oldLength) const;
    // The whole document against the text: the part that differs.
    Replacement rereadAll() const;
    // Puts the replacement into the text; `result`, when given, is the whole
    // text afterwards and is shared.
    void apply(qsizetype from, qsizetype to, const QString& inserted, const QString* result);

    // Whether replacing [from, to) by `inserted` keeps the text within the
    // limits.
    bool replacementFits(qsizetype from, qsizetype to, const QString& inserted) const;

    // The dirty range: where the document may hold lower case.
    void markChanged(int position, int removed, int added);
    void markAll() { m_dirtyFrom = 0, m_dirtyTo = m_documentLength; }
    void markClean() { m_dirtyFrom = m_dirtyTo = -1; }
    // Message positions [from, to) of the lower case in the dirty range;
    // none when it holds none.
    std::optional<std::pair<qsizetype, qsizetype>> lowerCaseSpan() const;

    int toMessagePosition(int docPosition) const;
    int toDocumentPosition(int messagePosition, bool roundUp) const;

    // Message form to document text and back: a CR LF is one block
    // separator.
    static QString toDocumentText(QStringView message);
    static QString fromDocumentText(const QString& raw);

private:
    const QTextDocument& m_document;
    MessageText m_text;
    qsizetype m_lineBreaks = 0;
    int m_documentLength = 0;
    int m_dirtyFrom = -1;
    int m_dirtyTo = -1;
};

} // namespace ui
