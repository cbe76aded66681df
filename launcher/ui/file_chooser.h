#pragma once
// The chooser of a file or a folder: a path field above a tree of the file system, in which
// any entry, file or folder, can be chosen or its path typed. Tests answer it through
// SetNextChosenPaths without showing it.

#include <string>
#include <vector>

class QWidget;

namespace ui {

// Shows the modal chooser above owner; the chosen path, or "" when the user cancels. It opens
// with startPath selected when that exists (the entry's folders opened), else with the path
// chosen last in this run, else at the home folder. A typed path is taken as it is ("~" is
// the home folder, a relative path lies in it); one that does not exist is named below the
// field and the chooser stays open.
std::string ChooseFileOrFolder(const std::string& title, QWidget* owner,
                               const std::string& startPath = {});

// Test seam: the next choices are answered with these paths, in order, without a window
// ("" stands for a cancel).
void SetNextChosenPaths(std::vector<std::string> paths);

}  // namespace ui
