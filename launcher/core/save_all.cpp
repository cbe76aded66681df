#include "launcher/core/save_all.h"

#include "launcher/core/app_state.h"
#include "launcher/core/settings.h"

#include <QSaveFile>
#include <QWidget>

void SaveAll() {
    const AppState& state = appState();
    if (state.SkipSave || !state.MainWindowHandle)
        return;
    const QWidget* window = state.MainWindowHandle;
    const std::string bytes = SettingsFileBytes(settings(), window->width(), window->height());
    // Write failures are not reported; a new file replaces the old one only when whole.
    QSaveFile file(QString::fromStdString(state.SettingsPath));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.commit();
    }
}
