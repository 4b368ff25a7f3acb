// SPDX-License-Identifier: MIT
#include "commands/MessageFraming.h"

#include "cipher/framing.h"
#include "ui/MessageArea.h"
#include "ui/TextConvert.h"

namespace ui {
namespace {

// The first unit of the text and the last, each as a text of its own (empty
// when the text is), for the framing rules, which look at nothing else.
struct Ends
{
    char16_t first = 0;
    char16_t last = 0;
    qsizetype size = 0;
    std::u16string_view front() const { return {&first, size > 0 ? 1u : 0u}; }
    std::u16string_view back() const { return {&last, size > 0 ? 1u : 0u}; }
};

Ends endsOf(const MessageArea& area)
{
    const MessageText& text = area.model().text();
    Ends ends;
    ends.size = text.size();
    if (ends.size > 0) {
        ends.first = text.at(0);
        ends.last = text.at(ends.size - 1);
    }
    return ends;
}

const QString openBraceText = QString(QChar(cipher::openBrace));
const QString closeBraceText = QString(QChar(cipher::closeBrace));

} // namespace

void trimSpaces(MessageArea& area)
{
    const QString text = area.text();
    const std::u16string_view trimmed = cipher::trimSpaces(view(text));
    const auto from = qsizetype(trimmed.empty() ? 0 : trimmed.data() - view(text).data());
    area.keepRange(from, from + qsizetype(trimmed.size()));
}

void addsides(MessageArea& area)
{
    MessageArea::EditGroup group(area);
    trimSpaces(area);
    // Each brace is one write that puts it in, and costs no more.
    if (cipher::lacksOpenBrace(endsOf(area).front()))
        area.replaceRange(0, 0, openBraceText);
    const Ends ends = endsOf(area);
    if (cipher::lacksCloseBrace(ends.back()))
        area.replaceRange(ends.size, ends.size, closeBraceText);
}

void cutsides(MessageArea& area)
{
    // On a framed text each write drops a brace, never half a line break;
    // on any other the text without its end unit is written in full, and
    // put in message form again.
    MessageArea::EditGroup group(area);
    if (const Ends ends = endsOf(area); ends.size > 0 && ends.first == cipher::openBrace)
        area.replaceRange(0, 1, QString());
    else
        area.setText(toQString(cipher::withoutFirst(view(area.text()))));
    if (const Ends ends = endsOf(area); ends.size > 0 && ends.last == cipher::closeBrace)
        area.replaceRange(ends.size - 1, ends.size, QString());
    else
        area.setText(toQString(cipher::withoutLast(view(area.text()))));
}

} // namespace ui
