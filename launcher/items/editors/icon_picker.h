#pragma once
// The icon picker of the item editor: the list "超级列表框_资源表" shows either the
// associated icon of the icon file (one row, "1") or every icon inside that file (rows "1",
// "2", ..., row k showing icon number k). The chosen row gives the item's icon number.

#include <cstdint>
#include <string>

class QLabel;
class QTreeWidget;
class QWidget;

class IconPicker {
public:
    // list: the picker's list; editor: disabled while a file's icons are read; progressOwner:
    // the window the progress window is centred on.
    IconPicker(QTreeWidget* list, QWidget* editor, QWidget* progressOwner);

    // Every icon of the file when it holds more than one, else its associated icon.
    void FillIconList(const std::string& iconFile);
    void ShowAssociatedIcon(const std::string& iconFile);
    // Lists every icon of the file with the progress window; when the file holds none, the
    // empty list says so. No row is left selected.
    void ShowAllIcons(const std::string& iconFile);

    // The icon number a save keeps: -1 for the associated icon, the selected row's number,
    // or, with no row selected, the earlier number (0 when that was negative).
    std::int32_t ChosenIndex(std::int32_t earlierIndex) const;
    bool ShowsAssociated() const { return showsAssociated_; }

private:
    void clear();

    QTreeWidget* list_;
    QLabel* emptyNote_;  // what an empty list shows in its place
    QWidget* editor_;
    QWidget* progressOwner_;
    bool showsAssociated_ = false;
};
