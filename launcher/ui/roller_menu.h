#pragma once
// A stack of groups with headers of which one is open at a time: the headers of the groups
// before the open one stand above its content, the others below it. A group's content is
// either a widget of the caller or a list of entries with captions and tips (named for
// assistive technology after its group: "<title>列表"). The content of a closed group is
// hidden and takes no room.

#include <QString>
#include <QWidget>

#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

class RollerMenu : public QWidget {
    Q_OBJECT
public:
    explicit RollerMenu(QWidget* parent = nullptr);

    // Inserts a group in front of the group at index (at the end when index is the count)
    // and returns its index. With content null the group holds entries.
    int insertGroup(int index, const QString& title, QWidget* content = nullptr);
    int groupCount() const { return static_cast<int>(groups_.size()); }
    QString groupTitle(int group) const;

    // Adds an entry to a group made without content; returns the entry's index.
    int addEntry(int group, const QString& caption, const QString& tip);
    int entryCount(int group) const;

    // The open group, or -1 when there is none.
    int currentGroup() const { return current_; }
    void openGroup(int group);

    // The entry that is marked in the open group, -1 in the no-selection state.
    int selectedEntry() const;
    void clearSelection();

signals:
    void headerClicked(int group);
    // A click of the mouse on an entry, or Enter on the current one: once for each, also
    // for a double click.
    void entryClicked(int group, int entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group {
        QPushButton* header = nullptr;
        QWidget* content = nullptr;
        QListWidget* entries = nullptr;  // set for groups of entries
    };
    void onHeaderClicked(QPushButton* header);
    void onEntryClicked(QListWidget* list, QListWidgetItem* item);
    void showOpenGroupOnly();

    QVBoxLayout* layout_;
    std::vector<Group> groups_;
    int current_ = -1;
};
