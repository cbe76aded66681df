#include "launcher/app/program_commands.h"

#include "launcher/app/main_window.h"
#include "launcher/core/app_state.h"
#include "launcher/core/settings.h"
#include "launcher/shell/hotkey.h"
#include "launcher/shell/settings_window.h"
#include "launcher/ui/roller_menu.h"

namespace {

constexpr int kProgramGroup = 1;

enum ProgramEntry { kSettingsEntry = 0 };

void openSettingsWindow(MainWindow& window) {
    SettingsWindowHost host;
    host.mainWindow = &window;
    host.rollerMenu = window.rollerMenu();
    host.settings = &settings();
    host.state = &appState();
    host.outerSize = [&window] { return window.outerSize(); };
    host.resizeOuter = [&window](QSize outer) { window.resizeOuter(outer); };
    host.replaceHotkey = [](std::int32_t modifiers, std::int32_t key) {
        RegisterLauncherHotkey(modifiers, key);
    };
    host.applyListSettings = [&window] { window.ApplySavedListSettings(); };
    SettingsWindow::Open(std::move(host));
}

}  // namespace

void AddProgramEntries(MainWindow& window) {
    RollerMenu* menu = window.rollerMenu();
    const int group = menu->groupCount() - 1;
    menu->addEntry(group, "程序设置", "能修改程序运行环境。");
    QObject::connect(menu, &RollerMenu::entryClicked, &window, [&window](int group, int entry) {
        if (group != kProgramGroup)
            return;
        if (entry == kSettingsEntry)
            openSettingsWindow(window);
    });
}
