// A system tray of the X11 kind (the freedesktop system tray protocol with XEmbed), a
// separate X client for the tests of the tray icon on a real X server:
//
//   xembed_tray
//
// It takes the tray selection of the default screen of $DISPLAY, announces itself to the
// clients (MANAGER), and docks every icon that asks in a window of its own at the screen's
// top-left corner, 22 x 22 at 0,0 (a program that docks its icon anew puts the new one on
// top). Prints "ready" once it owns the selection, then runs until it is ended. Exits 1
// with the reason on stderr when there is no X server or another tray owns the selection.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t kRequestDock = 0;     // the tray opcode of a dock request
constexpr std::uint32_t kEmbeddedNotify = 0;  // the XEmbed message to the docked icon
constexpr std::uint16_t kIconSide = 22;

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using Owned = std::unique_ptr<Reply, FreeDeleter>;

xcb_atom_t intern(xcb_connection_t* x, const std::string& name) {
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void sendClientMessage(xcb_connection_t* x, xcb_window_t to, xcb_atom_t type,
                       const std::uint32_t (&data)[5], std::uint32_t eventMask) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = type;
    std::memcpy(message.data.data32, data, sizeof data);
    xcb_send_event(x, 0, to, eventMask, reinterpret_cast<const char*>(&message));
}

}  // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* x = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "xembed_tray: no X server\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    const xcb_atom_t selection = intern(x, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    const xcb_atom_t opcode = intern(x, "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_atom_t xembed = intern(x, "_XEMBED");

    const xcb_window_t tray = xcb_generate_id(x);
    const std::uint32_t values[] = {screen->white_pixel, 1, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, tray, screen->root, 0, 0, kIconSide, kIconSide, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(x, tray);
    xcb_set_selection_owner(x, tray, selection, XCB_CURRENT_TIME);
    const Owned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, selection), nullptr));
    if (!owner || owner->owner != tray) {
        std::fprintf(stderr, "xembed_tray: another tray owns the selection\n");
        return 1;
    }
    sendClientMessage(x, screen->root, intern(x, "MANAGER"), {XCB_CURRENT_TIME, selection, tray},
                      XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    xcb_flush(x);
    std::printf("ready\n");
    std::fflush(stdout);

    while (const Owned<xcb_generic_event_t> event{xcb_wait_for_event(x)}) {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            continue;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        if (message->type != opcode || message->data.data32[1] != kRequestDock)
            continue;
        const xcb_window_t icon = message->data.data32[2];
        xcb_reparent_window(x, icon, tray, 0, 0);
        const std::uint32_t size[] = {kIconSide, kIconSide};
        xcb_configure_window(x, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        sendClientMessage(x, icon, xembed, {XCB_CURRENT_TIME, kEmbeddedNotify, 0, tray, 0},
                          XCB_EVENT_MASK_NO_EVENT);
        xcb_map_window(x, icon);
        xcb_flush(x);
    }
    return 0;
}
