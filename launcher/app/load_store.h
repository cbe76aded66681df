#pragma once
// The load of the store at the main window's first activation, in two phases with a
// progress window each: first the categories and their items are read into the store and
// the category list, then every item view gets its rows and icons.

#include <cstdint>

class CategoryPanel;
class ItemViews;
class QWidget;
class StoreSession;
struct LauncherModel;
struct Store;

// Reads the categories and items under the state's "data" into the model's store and the
// panel's lists, and the usage counts. The window is disabled while categories are read and
// their views filled. The session learns that the store was read, and whether some files
// could not be.
void LoadStore(QWidget& window, CategoryPanel& panel, StoreSession& session, LauncherModel& model);

// The second phase: the rows of every category's item view, with their icons. The time
// shown at the end is this phase's time plus extraMs; the window stays delayMs before it
// closes. Nothing is shown when there are no items.
void FillItemViews(QWidget& window, const Store& store, const ItemViews& views, int delayMs,
                   std::int64_t extraMs);
