// SPDX-License-Identifier: MIT
#include "platform/linux/x11/X11Clipboard.h"

#include "platform/linux/x11/X11ManagerHandOver.h"
#include "platform/linux/x11/X11SelectionReader.h"

#include "cipher/textlimits.h"
#include "ui/BusyCursor.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSocketNotifier>

#include <chrono>
#include <optional>

namespace ui::clipboard {
namespace {

// No character takes more than four bytes in UTF-8, so a text longer than
// this is past the message area's limits, and so is any beginning of it
// this long: nothing beyond it needs reading.
constexpr std::size_t maxTextBytes = 4 * (cipher::TextLimits::maxCharacters + 1);

std::chrono::steady_clock::time_point deadline()
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(answerWaitMs);
}

// The rest of a transfer given up on is taken whenever it comes, the
// program idle or not: the owner serves nobody else until then.
void watchUnfinishedTransfers()
{
    static QPointer<QSocketNotifier> watch;
    const int fd = finishUnfinishedTransfers();
    if (watch && (fd < 0 || watch->socket() != fd))
        watch->setEnabled(false);
    if (fd < 0)
        return;
    if (!watch || watch->socket() != fd) {
        if (watch)
            watch->deleteLater();
        watch = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
        QObject::connect(watch, &QSocketNotifier::activated, &watchUnfinishedTransfers);
    }
    watch->setEnabled(true);
}

// A read that takes long enough to be noticed shows that it is busy; Qt
// sends the cursor to the server at once, the event loop held up or not.
std::optional<QString> readOther(X11Selection selection)
{
    std::optional<BusyCursor> busy;
    std::optional<QString> text =
        readX11Selection(selection, std::chrono::milliseconds(answerWaitMs), maxTextBytes,
                         {BusyCursor::noticeableWait, [&busy] { busy.emplace(); }});
    watchUnfinishedTransfers();
    return text;
}

// As it ends, Qt asks the clipboard manager to save what this program owns
// (the clipboard or the primary selection) and waits five seconds for an
// answer that xfce4-clipman never gives. So the program asks first, within
// answerWaitMs; a manager that does not answer is left the clipboard without
// an owner, which is its cue to put back the copy it took at Copy, and Qt
// has nothing left to ask about.
void handOverAtQuit()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || (!clipboard->ownsClipboard() && !clipboard->ownsSelection()))
        return;
    const HandOver handOver =
        clipboard->ownsClipboard()
            ? askClipboardManagerToSave(deadline())
            : (clipboardManagerRuns() ? HandOver::NotTaken : HandOver::NoManager);
    if (handOver != HandOver::NotTaken)
        return;
    if (clipboard->ownsClipboard())
        clipboard->clear(QClipboard::Clipboard);
    if (clipboard->ownsSelection())
        clipboard->clear(QClipboard::Selection);
}

} // namespace

X11Platform::X11Platform()
{
    // Once for the program, however many clipboards it makes.
    [[maybe_unused]] static const bool installed =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &handOverAtQuit);
}

bool X11Platform::clear(QClipboard& clipboard)
{
    // Owned with no format at all, the clipboard is as empty as with no
    // owner, and it never passes through having none: xfce4-clipman takes
    // that moment for a program that ended, puts back the text it held
    // before, and then does not take a copy of the text that Copy puts next.
    clipboard.setMimeData(new QMimeData);
    return holdsNothing(clipboard);
}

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
