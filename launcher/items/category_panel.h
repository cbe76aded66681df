#pragma once
// What the category list and the item views act on: the category list (the roller menu's
// category group), the item-list template, the info box, one item view per category slot
// and the two popup menus, together with the store they show and the settings and state
// they follow. The window that owns the widgets hands them over; the panel never reaches
// back into that window.

#include <QObject>

#include <cstdint>
#include <vector>

class QMenu;
class QTextEdit;
class QTreeWidget;
class QWidget;
class RollerMenu;
struct AppState;
struct Settings;
struct Store;

class CategoryPanel : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QWidget* mainWindow = nullptr;     // disabled while an editor is open; owns the editors
        RollerMenu* rollerMenu = nullptr;  // holds the category list as its first group
        QTreeWidget* categoryList = nullptr;
        QTreeWidget* itemListTemplate = nullptr;
        QTextEdit* infoBox = nullptr;
    };

    // Connects the category list's events and makes the popup menus.
    CategoryPanel(const Widgets& widgets, Store& store, const Settings& settings, AppState& state,
                  QObject* parent);
    ~CategoryPanel() override;

    QWidget* mainWindow() const { return widgets_.mainWindow; }
    RollerMenu* rollerMenu() const { return widgets_.rollerMenu; }
    QTreeWidget* categoryList() const { return widgets_.categoryList; }
    QTreeWidget* itemListTemplate() const { return widgets_.itemListTemplate; }
    QTextEdit* infoBox() const { return widgets_.infoBox; }
    QMenu* categoryMenu() const { return categoryMenu_; }
    QMenu* itemMenu() const { return itemMenu_; }

    Store& store() const { return store_; }
    const Settings& settings() const { return settings_; }
    AppState& state() const { return state_; }

    // The item view of each category slot (index = slot), filled as categories are made.
    std::vector<QTreeWidget*>& itemViews() { return itemViews_; }

private:
    Widgets widgets_;
    Store& store_;
    const Settings& settings_;
    AppState& state_;
    QMenu* categoryMenu_;
    QMenu* itemMenu_;
    std::vector<QTreeWidget*> itemViews_;
};
