// SPDX-License-Identifier: MIT
#include "platform/linux/x11/X11SelectionReader.h"

#include <xcb/xcb.h>

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <poll.h>

namespace ui::clipboard {
namespace {

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, FreeDeleter>;
using Event = Owned<xcb_generic_event_t>;

int eventType(const xcb_generic_event_t& event) { return event.response_type & 0x7f; }

// The text formats taken, best first, and how each is encoded.
struct TextFormat
{
    const char* name;
    bool utf8;
};
constexpr std::array textFormats{TextFormat{"UTF8_STRING", true},
                                 TextFormat{"text/plain;charset=utf-8", true},
                                 TextFormat{"STRING", false}, TextFormat{"text/plain", true}};

// A piece-by-piece transfer ends only when the requestor has taken every
// piece, down to the owner's empty one: until then the owner serves nobody
// else (xclip waits for it for ever). So a transfer that a read no longer
// needs (the text is past maxBytes) or gave up on (its owner fell silent)
// is taken on to its end, its pieces thrown away, whenever they turn up:
// see finishUnfinishedTransfers().
std::vector<std::pair<xcb_window_t, xcb_atom_t>>& unfinishedTransfers()
{
    static std::vector<std::pair<xcb_window_t, xcb_atom_t>> transfers;
    return transfers;
}

// The program's one connection for these reads. A window that a read gave
// up on stays: an owner that answers late writes to it harmlessly, where a
// window gone would earn the owner an X error, which ends a program such as
// xclip, and the clipboard with it. Each read's events name its own window.
xcb_connection_t* readingConnection()
{
    static xcb_connection_t* connection = nullptr;
    if (connection && xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
        unfinishedTransfers().clear(); // their windows went with it
    }
    if (!connection)
        connection = xcb_connect(nullptr, nullptr);
    return connection;
}

// Throws away the piece the owner has just put in `property` of `window`.
// True when it was the empty one that ends the transfer.
bool discardPiece(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    // Asked for none of its value, the server deletes only an empty piece.
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, true, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    if (reply && reply->bytes_after == 0)
        return true;
    xcb_delete_property(c, window, property);
    xcb_flush(c);
    return false;
}

bool isNewValue(const xcb_generic_event_t& e, xcb_window_t window, xcb_atom_t property)
{
    if (eventType(e) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(e);
    return notify.window == window && notify.atom == property
           && notify.state == XCB_PROPERTY_NEW_VALUE;
}

// A piece of a transfer given up on earlier: thrown away, and at the empty
// one the transfer and its window are done with. False for any other event.
bool finishedUnfinished(xcb_connection_t* c, const xcb_generic_event_t& e)
{
    auto& transfers = unfinishedTransfers();
    const auto it = std::find_if(transfers.begin(), transfers.end(),
                                 [&e](const auto& t) { return isNewValue(e, t.first, t.second); });
    if (it == transfers.end())
        return false;
    if (discardPiece(c, it->first, it->second)) {
        xcb_destroy_window(c, it->first);
        xcb_flush(c);
        transfers.erase(it);
    }
    return true;
}

// One read: a window that receives what the owner sends. Each wait of the
// read is given `patience` from its start: an owner that keeps answering
// is read to the end, however slowly, and one silent for that long is not.
class Session
{
public:
    Session(std::chrono::milliseconds patience, std::size_t maxBytes, SlowRead slow)
        : m_connection(readingConnection()), m_patience(patience), m_maxBytes(maxBytes),
          m_onSlow(std::move(slow.call)), m_slowAt(std::chrono::steady_clock::now() + slow.after)
    {
        // What earlier reads left behind.
        while (Event stale{xcb_poll_for_event(m_connection)})
            finishedUnfinished(m_connection, *stale);
    }
    ~Session()
    {
        if (m_window != XCB_WINDOW_NONE && !m_abandoned) {
            xcb_destroy_window(m_connection, m_window);
            xcb_flush(m_connection);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::optional<QString> read(X11Selection which);

private:
    enum class Answer { Delivered, Refused, Failed };

    xcb_atom_t atom(const char* name);
    // Asks the owner for `target` and waits for its answer; on Delivered,
    // `bytes` and `type` hold what it put in the property.
    Answer convert(xcb_atom_t target, QByteArray& bytes, xcb_atom_t& type);
    // Takes the property off the window, appending at most up to maxBytes.
    // False when the server refused.
    bool take(QByteArray& bytes, xcb_atom_t* type, bool* more = nullptr);
    // The owner's pieces until its empty one; past maxBytes they are thrown
    // away (discardRest()).
    bool takeIncrementally(QByteArray& bytes);
    // Takes the rest of a transfer whose text is no longer needed.
    void discardRest();
    // The next event that `wanted` accepts; null when the owner was silent
    // for `patience`, or `until` passed.
    template <typename Wanted>
    Event waitFor(Wanted wanted, std::chrono::steady_clock::time_point until =
                                     std::chrono::steady_clock::time_point::max());

    xcb_connection_t* m_connection;
    std::chrono::milliseconds m_patience;
    std::size_t m_maxBytes;
    std::function<void()> m_onSlow;
    std::chrono::steady_clock::time_point m_slowAt;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    bool m_abandoned = false; // a request may still be answered, or a transfer go on
};

xcb_atom_t Session::atom(const char* name)
{
    xcb_connection_t* c = m_connection;
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

template <typename Wanted>
Event Session::waitFor(Wanted wanted, std::chrono::steady_clock::time_point until)
{
    xcb_connection_t* c = m_connection;
    const auto deadline = std::min(until, std::chrono::steady_clock::now() + m_patience);
    while (true) {
        while (Event event{xcb_poll_for_event(c)}) {
            if (wanted(*event))
                return event;
            finishedUnfinished(c, *event);
        }
        const auto now = std::chrono::steady_clock::now();
        if (m_onSlow && now >= m_slowAt)
            std::exchange(m_onSlow, nullptr)();
        auto wake = deadline;
        if (m_onSlow)
            wake = std::min(wake, m_slowAt);
        if (now >= deadline || xcb_connection_has_error(c)) {
            m_abandoned = true;
            return nullptr;
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(std::chrono::ceil<std::chrono::milliseconds>(wake - now).count()));
    }
}

bool Session::take(QByteArray& bytes, xcb_atom_t* type, bool* more)
{
    xcb_connection_t* c = m_connection;
    const std::size_t room = m_maxBytes - std::min<std::size_t>(m_maxBytes, bytes.size());
    // A word more than there is room for shows whether the text goes on.
    const auto words = uint32_t(std::min<std::size_t>(room / 4 + 1, UINT32_MAX));
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, true, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
        nullptr));
    if (!reply)
        return false;
    if (type)
        *type = reply->type;
    const auto length = std::size_t(xcb_get_property_value_length(reply.get()));
    const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    bytes.append(value, qsizetype(std::min(length, room)));
    if (more)
        *more = length > room || reply->bytes_after > 0;
    return true;
}

Session::Answer Session::convert(xcb_atom_t target, QByteArray& bytes, xcb_atom_t& type)
{
    xcb_connection_t* c = m_connection;
    xcb_convert_selection(c, m_window, m_selection, target, m_property, XCB_CURRENT_TIME);
    xcb_flush(c);
    const Event event = waitFor([this](const xcb_generic_event_t& e) {
        if (eventType(e) != XCB_SELECTION_NOTIFY)
            return false;
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(e);
        return notify.requestor == m_window && notify.selection == m_selection;
    });
    if (!event)
        return Answer::Failed;
    if (reinterpret_cast<const xcb_selection_notify_event_t&>(*event).property == XCB_ATOM_NONE)
        return Answer::Refused;
    bytes.clear();
    if (!take(bytes, &type))
        return Answer::Failed;
    if (type == XCB_ATOM_NONE)
        return Answer::Refused; // it said yes and wrote nothing
    if (type != m_incr)
        return Answer::Delivered;
    // The property held only the size; taking it off asked for the first
    // piece.
    bytes.clear();
    return takeIncrementally(bytes) ? Answer::Delivered : Answer::Failed;
}

void Session::discardRest()
{
    // The rest is not needed, but the owner serves nobody else until it is
    // taken: here for as long as one wait, so that it is free again when
    // the command ends, and beyond that while the program goes on, so that
    // an owner that never ends its text cannot hold the program.
    const auto until = std::chrono::steady_clock::now() + m_patience;
    while (const Event event = waitFor(
               [this](const xcb_generic_event_t& e) { return isNewValue(e, m_window, m_property); },
               until)) {
        if (discardPiece(m_connection, m_window, m_property))
            return;
    }
    unfinishedTransfers().emplace_back(m_window, m_property);
    m_abandoned = true; // the window stays until the owner's empty piece
}

bool Session::takeIncrementally(QByteArray& bytes)
{
    xcb_connection_t* c = m_connection;
    while (true) {
        const Event event = waitFor(
            [this](const xcb_generic_event_t& e) { return isNewValue(e, m_window, m_property); });
        if (!event) {
            unfinishedTransfers().emplace_back(m_window, m_property);
            return false;
        }
        const qsizetype before = bytes.size();
        bool more = false;
        if (!take(bytes, nullptr, &more))
            return false;
        // The empty piece ends the text.
        if (bytes.size() == before && !more)
            return true;
        if (more) {
            // Not taken off whole: the owner waits for it to go.
            xcb_delete_property(c, m_window, m_property);
            xcb_flush(c);
        }
        if (more || std::size_t(bytes.size()) >= m_maxBytes) {
            discardRest();
            return true;
        }
    }
}

std::optional<QString> Session::read(X11Selection which)
{
    xcb_connection_t* c = m_connection;
    if (xcb_connection_has_error(c))
        return std::nullopt;
    m_selection = which == X11Selection::Primary ? xcb_atom_t(XCB_ATOM_PRIMARY) : atom("CLIPBOARD");
    m_property = atom("_OSTAVEL_SELECTION");
    m_incr = atom("INCR");
    const xcb_atom_t targetsAtom = atom("TARGETS");

    const Owned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    if (!owner)
        return std::nullopt;
    if (owner->owner == XCB_WINDOW_NONE)
        return QString();

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    m_window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);

    QByteArray bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
    std::vector<xcb_atom_t> offered;
    switch (convert(targetsAtom, bytes, type)) {
    case Answer::Failed: return std::nullopt;
    case Answer::Refused: break; // an old owner: ask for text anyway
    case Answer::Delivered:
        offered.resize(std::size_t(bytes.size()) / sizeof(xcb_atom_t));
        std::memcpy(offered.data(), bytes.constData(), offered.size() * sizeof(xcb_atom_t));
        break;
    }
    const bool listed = !offered.empty();

    bool tried = false;
    for (const TextFormat& format : textFormats) {
        const xcb_atom_t target = atom(format.name);
        if (listed && std::find(offered.begin(), offered.end(), target) == offered.end())
            continue;
        tried = true;
        switch (convert(target, bytes, type)) {
        case Answer::Failed: return std::nullopt;
        case Answer::Refused: continue;
        case Answer::Delivered: break;
        }
        // Some owners end the text with a NUL, as C does.
        if (bytes.endsWith('\0'))
            bytes.chop(1);
        return format.utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }
    // Offered text and refused every form of it: it did not deliver. An owner
    // that names no text, or refuses the list and every form, holds none.
    return listed && tried ? std::nullopt : std::optional<QString>(QString());
}

} // namespace

int finishUnfinishedTransfers()
{
    if (unfinishedTransfers().empty())
        return -1;
    xcb_connection_t* c = readingConnection();
    if (!c || xcb_connection_has_error(c)) {
        unfinishedTransfers().clear(); // its windows went with it
        return -1;
    }
    while (Event event{xcb_poll_for_event(c)})
        finishedUnfinished(c, *event);
    return unfinishedTransfers().empty() ? -1 : xcb_get_file_descriptor(c);
}

std::optional<QString> readX11Selection(X11Selection selection, std::chrono::milliseconds patience,
                                        std::size_t maxBytes, SlowRead slow)
{
    Session session(patience, maxBytes, std::move(slow));
    return session.read(selection);
}

} // namespace ui::clipboard
