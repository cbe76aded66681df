#pragma once

// Writes the settings and the store under "data" as one whole set of files, replacing every
// "*.data" file there; does nothing once SkipSave is set. Before the store was loaded in
// this run only the settings file is written.
void SaveAll();
