// Presses keys on a KWin Wayland desktop as a keyboard would: through the compositor's
// fake-input protocol, so the keys pass the compositor's own input handling, global
// shortcuts included. KWin offers the protocol only to a program whose desktop entry names
// it (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input).
// Usage: wayland_keys KEYS, as "ctrl+alt+k": the keys are pressed in order and released in
// the reverse order. Names: ctrl, alt, shift and the letters a to z.

#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Linux input event codes.
constexpr std::uint32_t kLeftCtrl = 29;
constexpr std::uint32_t kLeftShift = 42;
constexpr std::uint32_t kLeftAlt = 56;
constexpr std::uint32_t kPressed = 1;
constexpr std::uint32_t kReleased = 0;

// The code of a key name; the letters by their rows on the keyboard.
std::optional<std::uint32_t> keyCode(const std::string& name) {
    if (name == "ctrl")
        return kLeftCtrl;
    if (name == "shift")
        return kLeftShift;
    if (name == "alt")
        return kLeftAlt;
    const std::pair<const char*, std::uint32_t> rows[] = {
        {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
    for (const auto& [row, first] : rows)
        if (const char* at = name.size() == 1 ? std::strchr(row, name[0]) : nullptr)
            return first + static_cast<std::uint32_t>(at - row);
    return std::nullopt;
}

std::optional<std::vector<std::uint32_t>> keyCodes(const std::string& keys) {
    std::vector<std::uint32_t> codes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = keys.find('+', start);
        const std::optional<std::uint32_t> code = keyCode(keys.substr(start, end - start));
        if (!code)
            return std::nullopt;
        codes.push_back(*code);
        if (end == std::string::npos)
            return codes;
        start = end + 1;
    }
}

void announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto** fakeInput = static_cast<org_kde_kwin_fake_input**>(data);
    // Keys came with version 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        *fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void withdraw(void*, wl_registry*, std::uint32_t) {}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<std::vector<std::uint32_t>> codes =
        argc == 2 ? keyCodes(argv[1]) : std::nullopt;
    if (!codes) {
        std::fprintf(stderr, "usage: wayland_keys ctrl+alt+k\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland_keys: no Wayland display\n");
        return 1;
    }
    org_kde_kwin_fake_input* fakeInput = nullptr;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener{announce, withdraw};
    wl_registry_add_listener(registry, &listener, &fakeInput);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        std::fprintf(stderr, "wayland_keys: the compositor offers no fake input to this program\n");
        wl_display_disconnect(display);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "wayland_keys", "tests press keys");
    for (const std::uint32_t code : *codes)
        org_kde_kwin_fake_input_keyboard_key(fakeInput, code, kPressed);
    for (auto code = codes->rbegin(); code != codes->rend(); ++code)
        org_kde_kwin_fake_input_keyboard_key(fakeInput, *code, kReleased);
    const bool sent = wl_display_roundtrip(display) >= 0;
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return sent ? 0 : 1;
}
