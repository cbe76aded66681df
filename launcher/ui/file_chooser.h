#pragma once
// The chooser of a file or a folder: a tree of the file system in which any entry, file or
// folder, can be chosen. Tests answer it through SetNextChosenPaths without showing it.

#include <string>
#include <vector>

class QWidget;

namespace ui {

// Shows the modal chooser above owner; the chosen path, or "" when the user cancels.
std::string ChooseFileOrFolder(const std::string& title, QWidget* owner);

// Test seam: the next choices are answered with these paths, in order, without a window
// ("" stands for a cancel).
void SetNextChosenPaths(std::vector<std::string> paths);

}  // namespace ui
