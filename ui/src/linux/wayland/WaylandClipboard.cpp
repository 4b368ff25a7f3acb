// SPDX-License-Identifier: MIT
#include "WaylandClipboard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QMimeData>
#include <QTimer>

namespace ui::clipboard {
namespace {

// How long the compositor is given to announce a new offer, counted from
// the request and never restarted: a busy machine holds its answers back
// for a second or two, a working compositor answers in milliseconds.
constexpr int announcementDeadlineMs = 5000;

} // namespace

bool WaylandPlatform::clear(QClipboard& /*clipboard*/)
{
    // Emptying the clipboard first would only put another change in flight
    // before the offer: weston ignores the request while another program
    // owns the clipboard, and when this program owned it, offers its own
    // copy of the old text the moment the offer goes.
    return true;
}

bool WaylandPlatform::setText(QClipboard& clipboard, const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    clipboard.setMimeData(data);

    // The offer is this program's latest request, and the compositor
    // handles requests in order, so the next change it announces is the
    // outcome: the offer itself while Qt still holds it, or another
    // program's text that took its place.
    bool announced = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&clipboard, &QClipboard::dataChanged, &loop, [&] {
        announced = true;
        loop.quit();
    });
    deadline.start(announcementDeadlineMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    const bool taken = clipboard.ownsClipboard() && plainText(clipboard) == text;
    if (announced && taken)
        return true;
    // An offer the compositor has not confirmed is withdrawn, so that the
    // text does not turn up on the clipboard later after Copy said it
    // failed.
    if (taken)
        clipboard.clear();
    return false;
}

} // namespace ui::clipboard
