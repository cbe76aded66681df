#pragma once
// The launcher's model: its state, its settings, the store and the usage counts. The program
// (or a test) makes one and hands it to the main window, which hands each room the pieces
// it acts on; nothing reaches the model any other way.

#include "launcher/core/app_state.h"
#include "launcher/core/settings.h"
#include "launcher/core/store.h"
#include "launcher/core/usage_counts.h"

struct LauncherModel {
    AppState state;
    Settings settings;
    Store store;
    UsageCounts usage;
};
