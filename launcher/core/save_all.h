#pragma once

// Writes the settings, with the main window's outer size, and the store under "data" as one
// whole set of files, replacing every "*.data" file there; does nothing once SkipSave is
// set. Until the store was loaded in this run only the settings file is written.
void SaveAll(int windowWidth, int windowHeight, bool storeLoaded);
