// SPDX-License-Identifier: MIT
#include "platform/linux/x11/X11ManagerHandOver.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>

namespace ui::clipboard {
namespace {

// Finds the owner of the CLIPBOARD_MANAGER selection and asks it to convert SAVE_TARGETS, speaking
// xcb directly. Each public call opens a connection and closes it on return, so nothing is kept
// between calls. While a request is pending, control alternates between Qt's event loop and the
// private connection until an answer, the deadline or a connection error.
struct Disconnect
{
    // xcb_connect() returns an object even when it fails, so a failed connection is released here
    // too.
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// A failed reply counts as no owner.
xcb_window_t managerOf(xcb_connection_t* c)
{
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, atom(c, "CLIPBOARD_MANAGER")), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return owner;
}

} // namespace

bool clipboardManagerRuns()
{
    const Connection connection(xcb_connect(nullptr, nullptr));
    return !xcb_connection_has_error(connection.get())
           && managerOf(connection.get()) != XCB_WINDOW_NONE;
}

HandOver askClipboardManagerToSave(std::chrono::steady_clock::time_point deadline)
{
    const Connection connection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c) || managerOf(c) == XCB_WINDOW_NONE)
        return HandOver::NoManager;

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Never destroyed by hand: the server drops the window when the connection closes.
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // No list of targets in the property: the manager saves them all.
    xcb_convert_selection(c, window, atom(c, "CLIPBOARD_MANAGER"), atom(c, "SAVE_TARGETS"),
                          atom(c, "_OSTAVEL_SAVED"), XCB_CURRENT_TIME);
    // xcb buffers requests, and polling for events does not send them.
    xcb_flush(c);

    while (std::chrono::steady_clock::now() < deadline && !xcb_connection_has_error(c)) {
        // The manager asks Qt for the text meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // Events sent by another client carry the top bit: 0x9f & 0x7f gives 31,
            // XCB_SELECTION_NOTIFY.
            const bool answer = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
            const bool saved = answer
                               && reinterpret_cast<xcb_selection_notify_event_t*>(event)->property
                                      != XCB_ATOM_NONE;
            std::free(event);
            if (answer)
                return saved ? HandOver::Taken : HandOver::NotTaken;
        }
        // Sleeps at most 2 ms, since this poll does not wake for Qt's own connection.
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, 2);
    }
    // Silence and a broken connection count as a refusal.
    return HandOver::NotTaken;
}

} // namespace ui::clipboard
