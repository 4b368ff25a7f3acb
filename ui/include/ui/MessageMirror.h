// SPDX-License-Identifier: MIT
#pragma once

#include "ui/MessageText.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

class QTextDocument;

namespace ui {

// How the message area's document stands for the message: message
// positions (a line break counts two) against document positions (a block
// boundary counts one), and the document's changes read as replacements of
// the message it showed before.
//
// Invariant, whenever the document is not in the middle of a change:
// documentLength() is its character count less the final block end.
class MessageMirror
{
public:
    explicit MessageMirror(const QTextDocument& document);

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
    // replacement of `before`, the message it showed; none when the report
    // does not add up, and the text must be read again. `removed` and
    // `added` are put right where the document counted the final block end
    // in.
    std::optional<Replacement> readChange(int position, int& removed, int& added, int oldLength,
                                          const MessageText& before) const;
    // The whole document against `before`: the part that differs.
    Replacement rereadAll(const MessageText& before) const;

    int toMessagePosition(int docPosition) const;
    int toDocumentPosition(int messagePosition, bool roundUp) const;

    // Document text in message form: each block separator a CR LF. (The
    // other way the document converts itself: it takes a CR LF as one block
    // boundary.)
    static QString fromDocumentText(const QString& raw);

private:
    const QTextDocument& m_document;
    int m_documentLength = 0;
};

} // namespace ui
