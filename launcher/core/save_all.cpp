#include "launcher/core/save_all.h"

#include "launcher/core/app_state.h"
#include "launcher/core/data_folder.h"
#include "launcher/core/settings.h"
#include "launcher/core/store.h"
#include "launcher/core/store_files.h"
#include "platform/files.h"

void SaveAll(int windowWidth, int windowHeight, bool storeLoaded) {
    const AppState& state = appState();
    if (state.SkipSave)
        return;
    std::string settingsBytes = SettingsFileBytes(settings(), windowWidth, windowHeight);
    // Until this run has read the store, the store in memory is empty: writing it would
    // replace the user's categories and items with nothing.
    if (!storeLoaded) {
        // Write failures are not reported; the old file stays whole.
        platform::WriteWholeFile(state.SettingsPath, settingsBytes);
        return;
    }
    ReplaceDataFiles(state.ProgramFolder + "data/", StoreFiles(store(), std::move(settingsBytes)));
}
