#pragma once
// The settings window, "Olvadi - 程序设置": the hotkey, start with the system, translucency,
// the main window's size, and the fonts and colours of the lists. "保存设置" applies every
// change at once; "取消保存", Escape and the close button change nothing. The main window
// is disabled while it is open and enabled again however it ends.

#include "launcher/ui/editor_window.h"
#include "launcher/ui/font_choice.h"
#include "platform/hotkey.h"

#include <QPointer>
#include <QSize>

#include <cstdint>
#include <functional>

struct AppState;
struct Settings;
class RollerMenu;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class ColourPicker;
}

// What the settings window acts on beyond its own controls.
struct SettingsWindowHost {
    QWidget* mainWindow = nullptr;
    RollerMenu* rollerMenu = nullptr;
    Settings* settings = nullptr;
    AppState* state = nullptr;
    // The main window's outer size, and a resize to an outer size (its position stays).
    std::function<QSize()> outerSize;
    std::function<void(QSize)> resizeOuter;
    // Unregisters the current hotkey, then registers one of these modifier bits and key.
    std::function<void(std::int32_t modifiers, std::int32_t key)> replaceHotkey;
    // Whether the desktop gives global hotkeys, as far as it has said.
    std::function<platform::HotkeySupport()> hotkeySupport;
    // Shows the saved fonts and colours in the lists and reopens the roller menu's groups.
    std::function<void()> applyListSettings;
};

class SettingsWindow : public ui::EditorWindow {
    Q_OBJECT
public:
    // Disables the main window and opens the settings window above it, filled afresh.
    static SettingsWindow* Open(SettingsWindowHost host);
    // The destroy step: no roller-menu entry stays selected, the main window is enabled.
    ~SettingsWindow() override;

    void FillSettingsWindow();
    void UpdateFontPreviews();
    void SaveSettings();

private:
    explicit SettingsWindow(SettingsWindowHost host);
    void makeSystemGroup();
    void makeCategoryGroup();
    void makeItemGroup();
    void makeSizeGroup();
    void showHotkeyNote();
    void chooseFont(ui::FontChoice& choice);
    std::int32_t chosenKey() const;

    SettingsWindowHost host_;
    QPointer<QWidget> mainWindow_;
    QPointer<RollerMenu> rollerMenu_;
    ui::FontChoice categoryFont_;
    ui::FontChoice itemFont_;
    QCheckBox* ctrlBox_ = nullptr;
    QCheckBox* altBox_ = nullptr;
    QCheckBox* shiftBox_ = nullptr;
    QComboBox* keyBox_ = nullptr;
    QCheckBox* autostartBox_ = nullptr;
    QCheckBox* translucentBox_ = nullptr;
    ui::ColourPicker* categoryBackPicker_ = nullptr;
    QLabel* categoryPreview_ = nullptr;
    QLabel* itemPreview_ = nullptr;
    QLineEdit* widthBox_ = nullptr;
    QLineEdit* heightBox_ = nullptr;
};

inline constexpr const char* kSettingsWindowCaption = "Olvadi - 程序设置";
inline constexpr const char* kSizeTooSmallText = "宽度不能小于480，高度不能小于272！";
// The note under the hotkey's controls when the desktop gives no global hotkey: why, then
// how to bind the launcher's toggle command in the desktop's own keyboard settings.
inline constexpr const char* kNoDesktopHotkeyText = "此桌面不提供全局热键。";
inline constexpr const char* kRefusedHotkeyText = "桌面未准许此热键。";
inline constexpr const char* kBindToggleText = "请在桌面的键盘快捷键设置中，把按键绑定到命令：";
