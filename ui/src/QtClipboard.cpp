// SPDX-License-Identifier: MIT
#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <functional>

#ifdef OSTAVEL_HAVE_XCB
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>
#endif

namespace ui {
namespace {

const QString plainTextFormat = QStringLiteral("text/plain");

// How long another program or the compositor is given to answer. Only a
// clipboard that is broken takes it: a working one answers in milliseconds.
constexpr int answerWaitMs = 1000;

// QMimeData::text() would offer a URL list as text; only plain text counts.
QString plainText(const QClipboard& clipboard)
{
    const QMimeData* data = clipboard.mimeData();
    if (!data || !data->hasFormat(plainTextFormat))
        return QString();
    return data->text();
}

bool holdsNothing(const QClipboard& clipboard)
{
    const QMimeData* data = clipboard.mimeData();
    return !data || data->formats().isEmpty();
}

// A Wayland compositor takes a change of the clipboard as a request and
// confirms it later, by announcing the new selection; until then Qt still
// describes the old one.
bool answersLater() { return QGuiApplication::platformName().startsWith(u"wayland"); }

// Runs the event loop, without user input, until done() holds or the
// clipboard has said nothing new for answerWaitMs.
bool waitFor(QClipboard& clipboard, const std::function<bool()>& done)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&clipboard, &QClipboard::dataChanged, &loop, [&] {
        if (done())
            loop.quit();
        else
            patience.start(answerWaitMs);
    });
    patience.start(answerWaitMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done();
}

#ifdef OSTAVEL_HAVE_XCB
enum class Owner { None, Answers, Silent };

// Asks the X11 clipboard's owner, over a connection of its own, which
// formats it offers. Qt's own reader waits five seconds for an owner that
// never answers and then reports an empty clipboard, which is not the same
// thing as a clipboard that cannot be read.
Owner probeX11Owner()
{
    using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
    Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return Owner::Answers; // leave it to Qt
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, false, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t targets = atom("TARGETS");
    const xcb_atom_t property = atom("_OSTAVEL_TARGETS");

    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    if (!owned)
        return Owner::None;

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_convert_selection(c, window, clipboard, targets, property, XCB_CURRENT_TIME);
    xcb_flush(c);

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(answerWaitMs);
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const bool notify = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
            const bool offered = notify
                                 && reinterpret_cast<xcb_selection_notify_event_t*>(event)->property
                                        != XCB_ATOM_NONE;
            std::free(event);
            if (notify)
                return offered ? Owner::Answers : Owner::Silent;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(c))
            return Owner::Silent;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(left.count()));
    }
}
#endif

} // namespace

// Both writes check what they left behind: on X11 the server refuses a
// change of owner silently when another program took the clipboard after
// this program's latest event, and a Wayland compositor ignores one that
// does not follow the user's latest input.

bool QtClipboard::clear()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    if (!answersLater())
        return holdsNothing(*clipboard);
    // Once the compositor has taken the clipboard from this program, it may
    // offer the old text again from a copy of its own (weston keeps one, as
    // clipboard managers do). Copy's new text replaces that too.
    bool answered = false;
    QObject context;
    QObject::connect(clipboard, &QClipboard::dataChanged, &context, [&] { answered = true; });
    return waitFor(*clipboard, [&] {
        return holdsNothing(*clipboard) || (answered && !clipboard->ownsClipboard());
    });
}

bool QtClipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setText(text);
    clipboard->setMimeData(data);
    if (!answersLater())
        return plainText(*clipboard) == text;
    // The compositor's announcement of this program's own offer is the
    // confirmation; an offer it refused is never announced.
    bool announced = false;
    QObject context;
    QObject::connect(clipboard, &QClipboard::dataChanged, &context, [&] { announced = true; });
    return waitFor(*clipboard, [&] {
        return announced && clipboard->ownsClipboard() && plainText(*clipboard) == text;
    });
}

std::optional<QString> QtClipboard::text()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
#ifdef OSTAVEL_HAVE_XCB
    // This program answers its own clipboard from its event loop, so it
    // must not ask itself from outside.
    if (QGuiApplication::platformName() == u"xcb" && !clipboard->ownsClipboard()) {
        switch (probeX11Owner()) {
        case Owner::None: return QString();
        case Owner::Silent: return std::nullopt;
        case Owner::Answers: break;
        }
    }
#endif
    return plainText(*clipboard);
}

} // namespace ui
