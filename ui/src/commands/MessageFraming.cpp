// SPDX-License-Identifier: MIT
#include "commands/MessageFraming.h"

#include "cipher/framing.h"
#include "ui/MessageArea.h"
#include "ui/TextConvert.h"

namespace ui {
namespace {

// The result of a step that returns a part of `source`: `source` itself when
// the part is all of it, so that writing it back costs nothing.
QString partOf(const QString& source, std::u16string_view part)
{
    return part.size() == std::size_t(source.size()) ? source : toQString(part);
}

// A text one unit longer than `text`, written by `write` in one copy.
template <typename Write> QString written(const QString& text, Write write)
{
    QString out(text.size() + 1, Qt::Uninitialized);
    out.truncate(qsizetype(write(view(text), reinterpret_cast<char16_t*>(out.data()))));
    return out;
}

constexpr auto messageForm = MessageArea::TextForm::Message;

} // namespace

void trimSpaces(MessageArea& area)
{
    const QString text = area.text();
    area.setText(partOf(text, cipher::trimSpaces(view(text))), messageForm);
}

void addsides(MessageArea& area)
{
    MessageArea::EditGroup group(area);
    trimSpaces(area);
    if (cipher::lacksOpenBrace(view(area.text())))
        area.setText(written(area.text(), cipher::writeWithOpenBrace), messageForm);
    if (cipher::lacksCloseBrace(view(area.text())))
        area.setText(written(area.text(), cipher::writeWithCloseBrace), messageForm);
}

void cutsides(MessageArea& area)
{
    // On a framed text each write drops a brace, never half a line break.
    const auto formWithout = [&area](QChar brace) {
        const QString text = area.text();
        const bool framed =
            !text.isEmpty()
            && (brace == QChar(cipher::openBrace) ? text.front() : text.back()) == brace;
        return framed ? messageForm : MessageArea::TextForm::Any;
    };
    MessageArea::EditGroup group(area);
    const auto firstForm = formWithout(QChar(cipher::openBrace));
    area.setText(toQString(cipher::withoutFirst(view(area.text()))), firstForm);
    const auto lastForm = formWithout(QChar(cipher::closeBrace));
    area.setText(toQString(cipher::withoutLast(view(area.text()))), lastForm);
}

} // namespace ui
