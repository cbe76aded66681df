/*
 * Only sets the open category and edited item rows to none (-1).
 */
#include "launcher/core/load_store.h"

#include "launcher/core/app_state.h"

void LoadStore(MainWindow& /*window*/) {
    appState().OpenCategoryRow = -1;
    appState().EditedItemRow = -1;
}
