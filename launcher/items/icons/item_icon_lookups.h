#pragma once
// Item icons looked up off the window thread. Finding an item's icon reads the file system
// (the type of its icon file, the icon inside it), and a path on a network mount that no
// longer answers blocks whoever reads it, for good. So each look-up runs on a worker
// thread, and the window thread waits for it a bounded time: the usual quick answer is shown
// at once, as if it were found on the window thread. A look-up that does not answer in
// time leaves the generic file icon on its row until its own icon arrives. While a look-up
// hangs, later ones are not waited for, so many items on a dead mount cost one wait.

#include <cstdint>
#include <functional>
#include <string>

class QTreeWidget;

// How long the window thread waits for one look-up.
inline constexpr int kIconLookUpWaitMs = 1000;

// Gives the image (an index into the view's image list) that a row of view shows now for an
// item whose icon is icon number index of the file ico (see LaunchItem). When that is the generic
// icon, showLater gets the image of the item's own icon once the look-up answers, on the window
// thread, unless the view is gone by then: it finds the row that shows the item then, if any still
// does.
int LookUpItemIcon(QTreeWidget* view, const std::string& ico, std::int32_t index,
                   std::function<void(int image)> showLater);
