#pragma once
// The load of the store at the main window's first activation, in two phases with a
// progress window each: first the categories and their items are read into the store and
// the category list, then every item view gets its rows and icons.

#include <cstdint>

class MainWindow;

// Reads the categories and items under "data" into the store and the lists of the main
// window. The main window is disabled while categories are read and their views filled.
void LoadStore(MainWindow& window);

// The second phase: the rows of every category's item view, with their icons. The time
// shown at the end is this phase's time plus extraMs; the window stays delayMs before it
// closes. Nothing is shown when there are no items.
void FillItemViews(MainWindow& window, int delayMs, std::int64_t extraMs);
