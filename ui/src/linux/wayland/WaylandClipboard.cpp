// SPDX-License-Identifier: MIT
#include "WaylandClipboard.h"

#include <QClipboard>
#include <QMimeData>

namespace ui::clipboard {

bool WaylandPlatform::clear(QClipboard& clipboard)
{
    clipboard.clear();
    // Once the compositor has taken the clipboard from this program, it may
    // offer the old text again from a copy of its own (weston keeps one, as
    // clipboard managers do). Copy's new text replaces that too.
    bool answered = false;
    QObject context;
    QObject::connect(&clipboard, &QClipboard::dataChanged, &context, [&] { answered = true; });
    return waitFor(clipboard, [&] {
        return holdsNothing(clipboard) || (answered && !clipboard.ownsClipboard());
    });
}

bool WaylandPlatform::setText(QClipboard& clipboard, const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    clipboard.setMimeData(data);
    // The compositor's announcement of this program's own offer is the
    // confirmation; an offer it refused is never announced.
    bool announced = false;
    QObject context;
    QObject::connect(&clipboard, &QClipboard::dataChanged, &context, [&] { announced = true; });
    return waitFor(clipboard, [&] {
        return announced && clipboard.ownsClipboard() && plainText(clipboard) == text;
    });
}

} // namespace ui::clipboard
