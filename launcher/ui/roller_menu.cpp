#include "launcher/ui/roller_menu.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

RollerMenu::RollerMenu(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(1);
}

int RollerMenu::insertGroup(int index, const QString& title, QWidget* content) {
    index = std::clamp(index, 0, groupCount());
    Group group;
    group.header = new QPushButton(title, this);
    group.header->setFocusPolicy(Qt::TabFocus);
    if (content) {
        group.content = content;
        content->setParent(this);
    } else {
        group.entries = new QListWidget(this);
        group.entries->setSelectionMode(QAbstractItemView::SingleSelection);
        group.entries->setUniformItemSizes(true);
        group.entries->setAccessibleName(title + QStringLiteral("列表"));
        group.content = group.entries;
        // One click of the mouse reports an entry; the list's own activation is not used,
        // since a double click (or one click, in styles that open items on a single click)
        // sends it on top of the click. Enter is the keyboard's click (eventFilter).
        connect(
            group.entries, &QListWidget::itemClicked, this,
            [this, list = group.entries](QListWidgetItem* item) { onEntryClicked(list, item); });
        group.entries->installEventFilter(this);
    }
    connect(group.header, &QPushButton::clicked, this,
            [this, header = group.header] { onHeaderClicked(header); });
    layout_->insertWidget(index * 2, group.header);
    layout_->insertWidget(index * 2 + 1, group.content, 1);
    groups_.insert(groups_.begin() + index, group);
    if (current_ >= index)
        ++current_;
    if (current_ < 0)
        current_ = index;
    showOpenGroupOnly();
    return index;
}

QString RollerMenu::groupTitle(int group) const {
    if (group < 0 || group >= groupCount())
        return {};
    return groups_[group].header->text();
}

int RollerMenu::addEntry(int group, const QString& caption, const QString& tip) {
    if (group < 0 || group >= groupCount() || !groups_[group].entries)
        return -1;
    auto* item = new QListWidgetItem(caption, groups_[group].entries);
    item->setToolTip(tip);
    return groups_[group].entries->count() - 1;
}

int RollerMenu::entryCount(int group) const {
    if (group < 0 || group >= groupCount() || !groups_[group].entries)
        return 0;
    return groups_[group].entries->count();
}

void RollerMenu::openGroup(int group) {
    if (group < 0 || group >= groupCount())
        return;
    current_ = group;
    showOpenGroupOnly();
}

int RollerMenu::selectedEntry() const {
    if (current_ < 0 || !groups_[current_].entries)
        return -1;
    const auto selected = groups_[current_].entries->selectedItems();
    return selected.isEmpty() ? -1 : groups_[current_].entries->row(selected.first());
}

void RollerMenu::clearSelection() {
    for (const Group& group : groups_)
        if (group.entries) {
            group.entries->clearSelection();
            group.entries->setCurrentRow(-1, QItemSelectionModel::Clear);
        }
}

void RollerMenu::onHeaderClicked(QPushButton* header) {
    for (int i = 0; i < groupCount(); ++i)
        if (groups_[i].header == header) {
            openGroup(i);
            emit headerClicked(i);
            return;
        }
}

void RollerMenu::onEntryClicked(QListWidget* list, QListWidgetItem* item) {
    for (int i = 0; i < groupCount(); ++i)
        if (groups_[i].entries == list) {
            emit entryClicked(i, list->row(item));
            return;
        }
}

bool RollerMenu::eventFilter(QObject* watched, QEvent* event) {
    auto* list = qobject_cast<QListWidget*>(watched);
    if (list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list->currentItem())
            onEntryClicked(list, list->currentItem());
    }
    return QWidget::eventFilter(watched, event);
}

void RollerMenu::showOpenGroupOnly() {
    for (int i = 0; i < groupCount(); ++i) {
        QWidget* content = groups_[i].content;
        content->setVisible(i == current_);
        // A closed group's content has no room: assistive technology tells the rows of a list
        // on the screen by their place, so none of them is reported as showing. The layout
        // gives the content its room again when it is shown.
        if (i != current_)
            content->setGeometry(QRect());
    }
}
