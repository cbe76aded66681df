#pragma once
// A key held on the root window by another X client than the test's Qt connection, as
// another program holds a global key.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <cstdlib>

// Holds Ctrl+Alt with a key on the root window, as another program would, for the life
// of the object.
class OtherClientGrab {
public:
    explicit OtherClientGrab(xcb_keysym_t keysym) : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        keycode_ = codes ? codes[0] : 0;
        free(codes);
        xcb_key_symbols_free(symbols);
        xcb_generic_error_t* refused = xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 0, root_, kMask, keycode_,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        held_ = !refused;
        free(refused);
    }
    ~OtherClientGrab() { xcb_disconnect(connection_); }
    bool held() const { return held_ && keycode_ != 0; }

private:
    static constexpr std::uint16_t kMask = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_keycode_t keycode_ = 0;
    bool held_ = false;
};
