// SPDX-License-Identifier: MIT
#include "X11Clipboard.h"

#include "X11SelectionReader.h"

#include "cipher/textlimits.h"

#include <QClipboard>
#include <QMimeData>

#include <chrono>

namespace ui::clipboard {
namespace {

// No character takes more than four bytes in UTF-8, so a text longer than
// this is past the message area's limits, and so is any beginning of it
// this long: nothing beyond it needs reading.
constexpr std::size_t maxTextBytes = 4 * (cipher::TextLimits::maxCharacters + 1);

std::optional<QString> readOther(X11Selection selection)
{
    return readX11Selection(
        selection, std::chrono::steady_clock::now() + std::chrono::milliseconds(answerWaitMs),
        maxTextBytes);
}

} // namespace

std::optional<QString> X11Platform::text(QClipboard& clipboard)
{
    if (clipboard.ownsClipboard())
        return plainText(clipboard);
    return readOther(X11Selection::Clipboard);
}

std::optional<QString> X11Platform::selectionText(QClipboard& clipboard)
{
    if (clipboard.ownsSelection())
        return Platform::selectionText(clipboard);
    return readOther(X11Selection::Primary);
}

} // namespace ui::clipboard
