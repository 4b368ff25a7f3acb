// SPDX-License-Identifier: MIT
#include "platform/linux/wayland/WaylandClipboard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QWindow>

namespace ui::clipboard {
namespace {

// How long the compositor is given to hand the keyboard back and to
// announce a new offer, counted from the request and never restarted: a
// busy machine holds its answers back for a second or two, a working
// compositor answers in milliseconds.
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
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(announcementDeadlineMs);

    // A compositor takes a new clipboard only from the program that has the
    // keyboard. A menu item chosen by its access key closes the menu's popup,
    // which had the keyboard, and some compositors (KWin) give the keyboard
    // back to the window only with the next input event, the release of that
    // key: an offer made before it is refused.
    if (!QGuiApplication::focusWindow()) {
        const QMetaObject::Connection focused = QObject::connect(
            qApp, &QGuiApplication::focusWindowChanged, &loop, [&](QWindow* window) {
                if (window)
                    loop.quit();
            });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(focused);
        if (!QGuiApplication::focusWindow())
            return false;
    }

    auto* data = new QMimeData;
    data->setText(text);
    clipboard.setMimeData(data);

    // The offer is this program's latest request, and the compositor
    // handles requests in order, so the next change it announces is the
    // outcome: the offer itself while Qt still holds it, or another
    // program's text that took its place.
    bool announced = false;
    QObject::connect(&clipboard, &QClipboard::dataChanged, &loop, [&] {
        announced = true;
        loop.quit();
    });
    if (deadline.isActive())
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
