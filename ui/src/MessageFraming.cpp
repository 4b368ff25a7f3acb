#include "ui/MessageFraming.h"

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

} // namespace

void trimSpaces(MessageArea& area)
{
    const QString text = area.text();
    area.setText(partOf(text, cipher::trimSpaces(view(text))));
}

void addsides(MessageArea& area)
{
    MessageArea::EditGroup group(area);
    trimSpaces(area);
    if (cipher::lacksOpenBrace(view(area.text())))
        area.setText(toQString(cipher::withOpenBrace(view(area.text()))));
    if (cipher::lacksCloseBrace(view(area.text())))
        area.setText(toQString(cipher::withCloseBrace(view(area.text()))));
}

void cutsides(MessageArea& area)
{
    MessageArea::EditGroup group(area);
    area.setText(toQString(cipher::withoutFirst(view(area.text()))));
    area.setText(toQString(cipher::withoutLast(view(area.text()))));
}

} // namespace ui
