// A drag source for the tests of dropping files, a separate X client that drags as a file
// manager does, through the XDND protocol (version 5):
//
//   xdnd_source X Y URI...
//
// It owns the XdndSelection, finds the XDND-aware top-level window under the root point
// (X, Y), sends it XdndEnter (type text/uri-list) and XdndPosition there, and drops when
// the window's XdndStatus accepts. Meanwhile it answers every SelectionRequest for
// text/uri-list with the URIs, each followed by CR LF. Exits 0 when XdndFinished reports
// the drop accepted; otherwise 1 with the reason on stderr (no X server, no window there,
// refused, no answer within 10 s).

#include <xcb/xcb.h>

#include <poll.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using Data = std::array<std::uint32_t, 5>;

constexpr std::uint32_t kXdndVersion = 5;
constexpr auto kPatience = std::chrono::seconds(10);

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using Owned = std::unique_ptr<Reply, FreeDeleter>;

struct Atoms {
    xcb_atom_t aware, selection, enter, position, status, drop, finished, leave, copy, uriList,
        targets;
};

xcb_atom_t intern(xcb_connection_t* x, const char* name) {
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

Atoms internAtoms(xcb_connection_t* x) {
    return {intern(x, "XdndAware"),     intern(x, "XdndSelection"), intern(x, "XdndEnter"),
            intern(x, "XdndPosition"),  intern(x, "XdndStatus"),    intern(x, "XdndDrop"),
            intern(x, "XdndFinished"),  intern(x, "XdndLeave"),     intern(x, "XdndActionCopy"),
            intern(x, "text/uri-list"), intern(x, "TARGETS")};
}

class DragSource {
public:
    DragSource(xcb_connection_t* x, xcb_screen_t* screen, std::string uriList)
        : x_(x), screen_(screen), atoms_(internAtoms(x)), uriList_(std::move(uriList)) {
        window_ = xcb_generate_id(x_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(x_, XCB_COPY_FROM_PARENT, window_, screen_->root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
    }

    // Drags to the root point and drops there; the reason when that fails.
    std::string dragTo(std::int16_t x, std::int16_t y) {
        const xcb_window_t target = awareWindowAt(x, y);
        if (target == XCB_WINDOW_NONE)
            return "no XDND-aware window at the point";
        time_ = serverTime();
        xcb_set_selection_owner(x_, window_, atoms_.selection, time_);
        send(target, atoms_.enter, {window_, kXdndVersion << 24, atoms_.uriList, 0, 0});
        const std::uint32_t point =
            (static_cast<std::uint32_t>(x) << 16) | static_cast<std::uint16_t>(y);
        send(target, atoms_.position, {window_, 0, point, time_, atoms_.copy});
        const auto status = awaitMessage(atoms_.status);
        if (!status)
            return "no XdndStatus";
        if ((status->data.data32[1] & 1) == 0) {
            send(target, atoms_.leave, {window_, 0, 0, 0, 0});
            return "the window refused the drag";
        }
        send(target, atoms_.drop, {window_, 0, time_, 0, 0});
        const auto finished = awaitMessage(atoms_.finished);
        if (!finished)
            return "no XdndFinished";
        return (finished->data.data32[1] & 1) != 0 ? "" : "the window refused the drop";
    }

private:
    // Walks down from the root to the first window under the point that declares XdndAware.
    xcb_window_t awareWindowAt(std::int16_t x, std::int16_t y) {
        xcb_window_t window = screen_->root;
        while (window != XCB_WINDOW_NONE) {
            if (window != screen_->root && isAware(window))
                return window;
            const Owned<xcb_translate_coordinates_reply_t> below(xcb_translate_coordinates_reply(
                x_, xcb_translate_coordinates(x_, screen_->root, window, x, y), nullptr));
            window = below ? below->child : xcb_window_t{XCB_WINDOW_NONE};
        }
        return XCB_WINDOW_NONE;
    }

    bool isAware(xcb_window_t window) {
        const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            x_, xcb_get_property(x_, 0, window, atoms_.aware, XCB_ATOM_ATOM, 0, 1), nullptr));
        return reply && xcb_get_property_value_length(reply.get()) > 0;
    }

    // A timestamp of the server, from the notification of an empty change of a property.
    xcb_timestamp_t serverTime() {
        xcb_change_property(x_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            0, "");
        xcb_flush(x_);
        while (const Owned<xcb_generic_event_t> event = nextEvent()) {
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
                return reinterpret_cast<xcb_property_notify_event_t*>(event.get())->time;
        }
        return XCB_CURRENT_TIME;
    }

    void send(xcb_window_t target, xcb_atom_t type, const Data& data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target;
        message.type = type;
        std::memcpy(message.data.data32, data.data(), sizeof(message.data.data32));
        xcb_send_event(x_, 0, target, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(x_);
    }

    // Waits for a client message of this type, answering requests for the data meanwhile.
    std::unique_ptr<xcb_client_message_event_t, FreeDeleter> awaitMessage(xcb_atom_t type) {
        while (Owned<xcb_generic_event_t> event = nextEvent()) {
            const std::uint8_t kind = event->response_type & 0x7F;
            if (kind == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event.get()));
            if (kind == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<xcb_client_message_event_t*>(event.get())->type == type)
                return std::unique_ptr<xcb_client_message_event_t, FreeDeleter>(
                    reinterpret_cast<xcb_client_message_event_t*>(event.release()));
        }
        return nullptr;
    }

    // Gives the URIs for text/uri-list and the list of types for TARGETS; refuses the rest.
    void answer(const xcb_selection_request_event_t& request) {
        const xcb_atom_t property =
            request.property != XCB_ATOM_NONE ? request.property : request.target;
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = XCB_ATOM_NONE;
        if (request.selection == atoms_.selection && request.target == atoms_.uriList) {
            xcb_change_property(x_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                atoms_.uriList, 8, static_cast<std::uint32_t>(uriList_.size()),
                                uriList_.data());
            notify.property = property;
        } else if (request.selection == atoms_.selection && request.target == atoms_.targets) {
            const std::array<xcb_atom_t, 2> types = {atoms_.targets, atoms_.uriList};
            xcb_change_property(x_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, types.size(), types.data());
            notify.property = property;
        }
        xcb_send_event(x_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(x_);
    }

    // The next event, or null when none came before the deadline.
    Owned<xcb_generic_event_t> nextEvent() {
        while (Clock::now() < deadline_) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(x_))
                return Owned<xcb_generic_event_t>(event);
            if (xcb_connection_has_error(x_))
                return nullptr;
            pollfd connection{xcb_get_file_descriptor(x_), POLLIN, 0};
            poll(&connection, 1, 50);
        }
        return nullptr;
    }

    xcb_connection_t* x_;
    xcb_screen_t* screen_;
    Atoms atoms_;
    std::string uriList_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_timestamp_t time_ = XCB_CURRENT_TIME;
    Clock::time_point deadline_ = Clock::now() + kPatience;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s X Y URI...\n", argv[0]);
        return 2;
    }
    std::string uriList;
    for (int i = 3; i < argc; ++i)
        uriList += std::string(argv[i]) + "\r\n";
    int screenNumber = 0;
    xcb_connection_t* x = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "xdnd_source: no X server\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    DragSource source(x, screens.data, uriList);
    const std::string failure = source.dragTo(static_cast<std::int16_t>(std::atoi(argv[1])),
                                              static_cast<std::int16_t>(std::atoi(argv[2])));
    xcb_disconnect(x);
    if (!failure.empty()) {
        std::fprintf(stderr, "xdnd_source: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
