// The baseline of the hotkey benchmark: a bare Qt window, shown and hidden by the same
// global hotkey (Ctrl+Alt+K) through the same platform grab as the launcher's, and nothing
// else. Its title names it for bench_hotkey_watch.
// Usage: bench_hotkey_window

#include "base/hotkey_keys.h"
#include "platform/hotkey.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("bare hotkey window");
    window.resize(600, 340);
    window.show();
    platform::GlobalHotkeys& hotkeys = platform::GlobalHotkeys::instance();
    const std::int32_t id = hotkeys.Register(base::kHotkeyCtrl | base::kHotkeyAlt, 'K');
    if (id == 0)
        return 1;
    QObject::connect(&hotkeys, &platform::GlobalHotkeys::pressed, &window,
                     [&](std::int32_t pressed) {
                         if (pressed == id)
                             window.setVisible(!window.isVisible());
                     });
    return QApplication::exec();
}
