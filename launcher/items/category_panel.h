#pragma once
// The items room as the main window sees it: the category list (the roller menu's category
// group), the item views over the item area, the open category, the two popup menus and
// the search, with the commands of the menus and the drop. It makes these parts, hands
// each the narrow things it acts on and connects them to the lists' events; the window
// that owns the widgets hands them over, and the panel never reaches back into it.

#include "launcher/core/delete_history.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/items/lists/open_category.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QTextEdit;
class QTreeWidget;
class QWidget;
class RollerMenu;
class SearchPanel;
class UsageCounts;
struct AppState;
enum class EditorMode;
struct LaunchItem;
struct SearchHit;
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

    // Connects the category list's events and makes the popup menus and the search.
    CategoryPanel(const Widgets& widgets, Store& store, const Settings& settings, AppState& state,
                  UsageCounts& usage, QObject* parent);
    // The search goes first: it reads the item views.
    ~CategoryPanel() override;

    QTreeWidget* categoryList() const { return widgets_.categoryList; }
    QMenu* categoryMenu() const { return categoryMenu_; }
    QMenu* itemMenu() const { return itemMenu_; }
    SearchPanel* searchPanel() const;
    ItemViews& views() { return views_; }
    OpenCategory& openCategory() { return open_; }

    // Lets a drag in the category list swap two categories (once the store is loaded);
    // false when that is so already.
    bool BindCategoryListSwapper();

    // The entries of the category list's popup menu: "&1.新建分类", "&2.修改分类",
    // "&3.删除分类". Deleting needs no editor and asks nothing: it can be undone.
    void NewCategory();
    void ModifyCategory();
    void DeleteCategory();
    // "&2.修改项目": opens the item editor for the open category's selected item.
    void ModifyItem();
    // "&4.删除项目": deletes the open category's selected item; it can be undone.
    void DeleteItem();
    // Ctrl+Z, and "撤销删除" at the end of both popup menus while there is a delete to undo:
    // brings back the last deleted category or item of this run in its row and shows it,
    // open and selected.
    void UndoDelete();
    // A drop of files on the window (item_drop.h).
    void DropItems(std::string_view text);

    // The list fonts and colours of the settings on the category list and the item-list
    // template.
    void ApplyListFonts();
    // Saved list settings everywhere: the item views' font and colour, no category row
    // highlighted, the roller menu's groups opened again, then the list fonts.
    void ApplySavedListSettings();

private:
    void connectCategoryList();
    void connectItemView(QTreeWidget* view);
    void launchSelected();
    void openItemEditor(EditorMode mode, const LaunchItem& pendingItem);
    void saveEditedItem(EditorMode mode, const LaunchItem& item);
    bool showCategory(std::int32_t categorySlot);
    bool showItem(std::int32_t categorySlot, std::int32_t itemRow);
    void makeUndoEntries();
    void showUndoEntries();
    void makeSearchPanel();

    Widgets widgets_;
    Store& store_;
    const Settings& settings_;
    AppState& state_;
    UsageCounts& usage_;
    ItemViews views_;
    OpenCategory open_;
    QMenu* categoryMenu_;
    QMenu* itemMenu_;
    DeleteHistory deletes_;
    std::vector<QAction*> undoEntries_;
    QPointer<SearchPanel> searchPanel_;
};
