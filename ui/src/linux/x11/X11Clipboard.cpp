// SPDX-License-Identifier: MIT
#include "X11Clipboard.h"

#include <QClipboard>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>

namespace ui::clipboard {
namespace {

enum class Owner { None, Answers, Silent };

// Asks the X11 clipboard's owner, over a connection of its own, which
// formats it offers.
Owner probeOwner()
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

} // namespace

std::optional<QString> X11Platform::text(QClipboard& clipboard)
{
    // This program answers its own clipboard from its event loop, so it
    // must not ask itself from outside.
    if (!clipboard.ownsClipboard()) {
        switch (probeOwner()) {
        case Owner::None: return QString();
        case Owner::Silent: return std::nullopt;
        case Owner::Answers: break;
        }
    }
    return plainText(clipboard);
}

} // namespace ui::clipboard
