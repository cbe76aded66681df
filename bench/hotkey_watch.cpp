// Hotkey press to window shown: presses Ctrl+Alt+K and waits for the X server to report the
// map (or unmap) of the top-level window with the given title, round after round. The press
// is "xdotool key ctrl+alt+k" (timed from starting xdotool), or with "xtest" the key events
// sent by this program itself through the XTEST extension (timed from sending the K), which
// leaves out xdotool's own start. Prints one JSON line with the microseconds to each map and
// each unmap event.
// Usage: bench_hotkey_watch TITLE ROUNDS [xdotool|xtest]

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long NowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&free)>;

xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(name), name), nullptr), &free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The child of root whose _NET_WM_NAME is title; 0 when there is none yet.
xcb_window_t FindWindow(xcb_connection_t* x, xcb_window_t root, const std::string& title) {
    const xcb_atom_t name = Atom(x, "_NET_WM_NAME");
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr),
                                       &free);
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_property_reply_t> property(
            xcb_get_property_reply(
                x, xcb_get_property(x, 0, children[i], name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr),
            &free);
        if (property &&
            std::string(static_cast<const char*>(xcb_get_property_value(property.get())),
                        xcb_get_property_value_length(property.get())) == title)
            return children[i];
    }
    return 0;
}

void Reap(pid_t pid) {
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
}

// Starts pressing the hotkey; the time it counts from and what finishes the press.
struct Press {
    long long startUs;
    std::function<void()> finish;
};

Press PressWithXdotool() {
    const char* arguments[] = {"xdotool", "key", "ctrl+alt+k", nullptr};
    const long long start = NowUs();
    pid_t pid = 0;
    posix_spawnp(&pid, "xdotool", nullptr, nullptr, const_cast<char**>(arguments), environ);
    return {start, [pid] { Reap(pid); }};
}

xcb_keycode_t Keycode(xcb_connection_t* x, xcb_keysym_t keysym) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    free(codes);
    xcb_key_symbols_free(symbols);
    return code;
}

Press PressWithXtest(xcb_connection_t* x, xcb_window_t root) {
    static const xcb_keycode_t keys[] = {Keycode(x, 0xffe3), Keycode(x, 0xffe9), Keycode(x, 'k')};
    const auto send = [x, root](uint8_t type, xcb_keycode_t key) {
        xcb_test_fake_input(x, type, key, XCB_CURRENT_TIME, root, 0, 0, 0);
    };
    send(XCB_KEY_PRESS, keys[0]);
    send(XCB_KEY_PRESS, keys[1]);
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));  // modifiers are down
    const long long start = NowUs();
    send(XCB_KEY_PRESS, keys[2]);
    xcb_flush(x);
    return {start, [=] {
                for (int i = 2; i >= 0; --i)
                    send(XCB_KEY_RELEASE, keys[i]);
                xcb_flush(x);
            }};
}

// Waits up to the given time for a map (wantMap) or unmap of window; the time it came.
long long WaitForMapping(xcb_connection_t* x, xcb_window_t window, bool wantMap, int timeoutMs) {
    const long long deadline = NowUs() + timeoutMs * 1000LL;
    pollfd connection{xcb_get_file_descriptor(x), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            const long long now = NowUs();
            const int type = event->response_type;  // sent events (bit 0x80) are not the server's
            const bool match =
                (type == XCB_MAP_NOTIFY && wantMap &&
                 reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window) ||
                (type == XCB_UNMAP_NOTIFY && !wantMap &&
                 reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == window);
            free(event);
            if (match)
                return now;
        }
        const long long left = deadline - NowUs();
        if (left <= 0)
            return -1;
        poll(&connection, 1, static_cast<int>(left / 1000) + 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4)
        return 2;
    const std::string title = argv[1];
    const int rounds = std::atoi(argv[2]);
    const std::string mode = argc == 4 ? argv[3] : "xdotool";
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    const auto press = [&] { return mode == "xtest" ? PressWithXtest(x, root) : PressWithXdotool(); };

    xcb_window_t window = 0;
    for (int tries = 0; tries < 200 && !window; ++tries, usleep(50000))
        window = FindWindow(x, root, title);
    // Until the program has its hotkey, presses hide nothing: the first hide starts the run.
    bool hidden = false;
    for (int tries = 0; window && tries < 100 && !hidden; ++tries) {
        const Press pressed = press();
        hidden = WaitForMapping(x, window, false, 200) >= 0;
        pressed.finish();
    }
    if (!hidden) {
        std::fprintf(stderr, "no window \"%s\" that the hotkey hides\n", title.c_str());
        return 1;
    }
    std::vector<long long> showUs, hideUs;
    for (int round = 0; round < rounds; ++round) {
        for (const bool show : {true, false}) {
            const Press pressed = press();
            const long long seen = WaitForMapping(x, window, show, 5000);
            pressed.finish();
            if (seen < 0) {
                std::fprintf(stderr, "no %s in round %d\n", show ? "map" : "unmap", round);
                return 1;
            }
            (show ? showUs : hideUs).push_back(seen - pressed.startUs);
        }
    }
    std::string json = "{\"title\": \"" + title + "\", \"mode\": \"" + mode + "\", \"show_us\": [";
    for (size_t i = 0; i < showUs.size(); ++i)
        json += (i ? ", " : "") + std::to_string(showUs[i]);
    json += "], \"hide_us\": [";
    for (size_t i = 0; i < hideUs.size(); ++i)
        json += (i ? ", " : "") + std::to_string(hideUs[i]);
    std::printf("%s]}\n", json.c_str());
    xcb_disconnect(x);
    return 0;
}
