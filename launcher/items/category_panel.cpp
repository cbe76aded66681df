/*
 * Connects the category list, the item views and their two popup menus to the store. The
 * constructor builds the views, the open-category tracker open_ and the menus, then wires list
 * clicks, row drags, Enter and the undo shortcut. Editor callbacks change store_ first and the
 * shown rows after it. Deletes are recorded in deletes_, whose UndoLast restores a category or an
 * item that the panel then shows and selects. showCategory and showItem open a category as a click
 * would, and serve both undo and the search panel's hits.
 */
#include "launcher/items/category_panel.h"

#include "launcher/core/app_state.h"
#include "launcher/core/settings.h"
#include "launcher/core/store.h"
#include "launcher/items/editors/category_editor.h"
#include "launcher/items/editors/item_drop.h"
#include "launcher/items/editors/item_editor.h"
#include "launcher/items/launch/item_commands.h"
#include "launcher/items/lists/category_list.h"
#include "launcher/items/lists/cell_colour_painting.h"
#include "launcher/items/lists/list_events.h"
#include "launcher/items/lists/list_rows.h"
#include "launcher/items/search/search_panel.h"
#include "launcher/ui/colour_ref.h"
#include "launcher/ui/roller_menu.h"
#include "launcher/ui/services.h"
#include "platform/message_box.h"

#include <QMenu>
#include <QShortcut>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

// A popup entry's label and the command its action runs when triggered.
struct MenuEntry {
    const char* text;
    std::function<void()> command;
};

QMenu* makeMenu(QWidget* parent, const char* name, std::initializer_list<MenuEntry> entries) {
    auto* menu = new QMenu(name, parent);
    menu->setObjectName(name);
    for (const MenuEntry& entry : entries) {
        // The menu is the context object of each connection, so the commands are disconnected when
        // the menu is destroyed.
        QObject::connect(menu->addAction(entry.text), &QAction::triggered, menu, entry.command);
    }
    return menu;
}

// The selected row of the category list; shows "未选择分类!" and gives -1 when none is
// selected.
std::int32_t selectedCategoryRow(const QTreeWidget* list) {
    // SelectedRow is 0-based here; a negative value means no row is selected.
    const std::int32_t row = SelectedRow(list);
    if (row < 0)
        ui::MessageBox("未选择分类!", platform::kMbOk, "提示:");
    return row;
}

}  // namespace

CategoryPanel::CategoryPanel(const Widgets& widgets, Store& store, const Settings& settings,
                             AppState& state, UsageCounts& usage, QObject* parent)
    : QObject(parent),
      widgets_(widgets),
      store_(store),
      settings_(settings),
      state_(state),
      usage_(usage),
      views_(widgets.itemListTemplate, widgets.infoBox,
             [this](QTreeWidget* view) { connectItemView(view); }),
      open_(widgets.categoryList, widgets.infoBox, views_, store, settings, state),
      categoryMenu_(makeMenu(widgets.categoryList, "分类菜单",
                             {{"&1.新建分类", [this] { NewCategory(); }},
                              {"&2.修改分类", [this] { ModifyCategory(); }},
                              {"&3.删除分类", [this] { DeleteCategory(); }}})),
      itemMenu_(makeMenu(widgets.categoryList, "项目菜单",
                         {{"&1.新建项目 (拖放文件,支持复数!)", ExplainNewItem},
                          {"&2.修改项目", [this] { ModifyItem(); }},
                          {"&3.浏览目录", [this] { OpenItemFolder(open_, store_); }},
                          {"&4.删除项目", [this] { DeleteItem(); }}})) {
    // These run after every member is built: connectCategoryList attaches categoryMenu_,
    // makeUndoEntries adds to both menus, and the search panel takes views_ together with commands
    // that use open_.
    connectCategoryList();
    makeUndoEntries();
    makeSearchPanel();
}

CategoryPanel::~CategoryPanel() {
    delete searchPanel_;
}

SearchPanel* CategoryPanel::searchPanel() const {
    return searchPanel_;
}

void CategoryPanel::connectCategoryList() {
    QTreeWidget* list = widgets_.categoryList;
    RollerMenu* roller = widgets_.rollerMenu;
    ListMouse* mouse = ListMouse::Attach(list, RowExchange::Texts);
    // A mouse click and itemActivated both open the selected category the same way.
    const auto clicked = [this, roller, list] { OnCategoryListClicked(open_, roller, list); };
    connect(mouse, &ListMouse::clicked, this, clicked);
    connect(list, &QTreeWidget::itemActivated, this, clicked);
    // The category menu pops up only while the roller shows the category group.
    ui::ConnectContextMenu(list, categoryMenu_,
                           [roller] { return roller->currentGroup() == kCategoryGroup; });
    // Back in the category group, the selected row is the open one again, as a click on it
    // would make it: what the list shows selected is what the item area shows.
    connect(roller, &RollerMenu::headerClicked, this, [this, clicked](int group) {
        if (group == kProgramGroup)
            open_.Hide();
        else if (group == kCategoryGroup)
            clicked();
    });
    FitNamesToList(list);
}

void CategoryPanel::connectItemView(QTreeWidget* view) {
    ListMouse* mouse = ListMouse::Attach(view, RowExchange::CaptionsAndImages);
    // Dragging one item row onto another reorders the open category through OnItemRowsDragged; the
    // column arguments are ignored.
    mouse->Swapper().Bind(mouse->Rows(), [this](int pressRow, int, int releaseRow, int) {
        OnItemRowsDragged(open_, store_, pressRow, releaseRow);
    });
    ui::ConnectContextMenu(view, itemMenu_);
    // Enter on the focused row starts it even before any row was selected.
    connect(view, &QTreeWidget::itemActivated, this, [this, view](QTreeWidgetItem* row) {
        view->setCurrentItem(row);
        launchSelected();
    });
}

// Unlike the item views, the category list gets its drag handler only when this is called, and
// what Bind gives is passed back.
bool CategoryPanel::BindCategoryListSwapper() {
    QTreeWidget* list = widgets_.categoryList;
    ListMouse* mouse = ListMouse::Of(list);
    return mouse->Swapper().Bind(
        mouse->Rows(), [this, list](int pressRow, int, int releaseRow, int) {
            OnCategoryRowsDragged(open_, store_, list, pressRow, releaseRow);
        });
}

void CategoryPanel::NewCategory() {
    CategoryEditorWindow::Open(
        widgets_.mainWindow, state_, EditorMode::New, {}, [this](const std::string& name) {
            CreateCategory(name, store_, views_, open_, widgets_.categoryList);
        });
}

void CategoryPanel::ModifyCategory() {
    const std::int32_t row = selectedCategoryRow(widgets_.categoryList);
    if (row < 0)
        return;
    // SlotAt maps the 0-based row to a slot; Names is indexed by slot - 1.
    const std::int32_t slot = store_.Categories.SlotAt(row);
    CategoryEditorWindow::Open(widgets_.mainWindow, state_, EditorMode::Modify,
                               store_.Categories.Names[static_cast<std::size_t>(slot - 1)],
                               [this, row](const std::string& name) {
                                   RenameCategory(row, name, store_, widgets_.categoryList);
                               });
}

void CategoryPanel::DeleteCategory() {
    const std::int32_t row = selectedCategoryRow(widgets_.categoryList);
    if (row < 0)
        return;
    // RemoveCategory records the delete in deletes_, so the undo entries are shown afterwards.
    RemoveCategory(row, deletes_, store_, views_, open_, widgets_.categoryList);
    showUndoEntries();
}

void CategoryPanel::DeleteItem() {
    DeleteSelectedItem(open_, store_, deletes_);
    showUndoEntries();
}

void CategoryPanel::UndoDelete() {
    const std::optional<DeleteHistory::Undone> undone = deletes_.UndoLast(store_);
    // The entries are updated before the result is checked, so they hide as soon as the history is
    // empty, even when nothing was undone.
    showUndoEntries();
    if (!undone)
        return;
    // A restored category gets its list row back and is opened. A restored item gets its row in
    // its own category's view and is selected, which opens that category too.
    if (undone->kind == DeleteHistory::Undone::Kind::Category) {
        ShowRestoredCategory(undone->row, store_, views_, open_, widgets_.categoryList);
        showCategory(undone->categorySlot);
        return;
    }
    const ItemTable& items = store_.ItemsOf(undone->categorySlot);
    // views_.Of gives the view of the item's own category, which may not be the one that is open.
    InsertItemRow(views_.Of(undone->categorySlot), undone->row, store_, undone->categorySlot,
                  items.SlotAt(undone->row));
    showItem(undone->categorySlot, undone->row);
}

void CategoryPanel::makeUndoEntries() {
    for (QMenu* menu : {categoryMenu_, itemMenu_}) {
        menu->addSeparator();
        QAction* undo = menu->addAction("撤销删除");
        // The entry shows the key; the window's own shortcut below is what takes it.
        undo->setShortcut(QKeySequence::Undo);
        undo->setShortcutContext(Qt::WidgetShortcut);
        connect(undo, &QAction::triggered, this, &CategoryPanel::UndoDelete);
        undoEntries_.push_back(undo);
    }
    // With its default window context this shortcut fires whenever the main window is active.
    auto* shortcut = new QShortcut(QKeySequence::Undo, widgets_.mainWindow);
    connect(shortcut, &QShortcut::activated, this, &CategoryPanel::UndoDelete);
    showUndoEntries();
}

void CategoryPanel::showUndoEntries() {
    // The entries are hidden, not disabled, while the history is empty.
    for (QAction* undo : undoEntries_)
        undo->setVisible(!deletes_.Empty());
}

void CategoryPanel::ModifyItem() {
    // Only one item editor at a time: while one is open, this entry does nothing.
    if (state_.ItemEditorMode != EditorMode::Closed)
        return;
    const ItemSelection selection = SelectedItemOrMessage(open_, store_);
    // An itemSlot of 0 means no item was selected; SelectedItemOrMessage has already shown the
    // message.
    if (selection.itemSlot == 0)
        return;
    // The row is kept in state_, and saveEditedItem looks its slot up again when the edit is
    // saved.
    state_.EditedItemRow = selection.row;
    openItemEditor(EditorMode::Modify,
                   store_.ItemsOf(selection.categorySlot).Item(selection.itemSlot));
}

void CategoryPanel::DropItems(std::string_view text) {
    ::DropItems(text, state_, open_, store_,
                [this](const LaunchItem& pending) { openItemEditor(EditorMode::New, pending); });
}

// The item views are copies of the template, made at the load and for each new category:
// its text colour is theirs too, so the saved colour shows from the start.
void CategoryPanel::ApplyListFonts() {
    ui::SetListFont(widgets_.categoryList,
                    ui::ListFont(settings_.ClassFont, settings_.ClassFontBold),
                    FromColorRef(settings_.ClassFontColor));
    ui::SetListFont(widgets_.itemListTemplate,
                    ui::ListFont(settings_.ItemFont, settings_.ItemFontBold),
                    FromColorRef(settings_.ItemFontColor));
}

void CategoryPanel::ApplySavedListSettings() {
    // The existing item views get the item font and colour here, since only views made later copy
    // them from the template.
    views_.SetFont(ui::ListFont(settings_.ItemFont, settings_.ItemFontBold),
                   FromColorRef(settings_.ItemFontColor));
    ClearCellColours(widgets_.categoryList);
    widgets_.rollerMenu->openGroup(kCategoryGroup);
    widgets_.rollerMenu->openGroup(kProgramGroup);
    ApplyListFonts();
}

void CategoryPanel::launchSelected() {
    LaunchSelectedItem(open_, store_, state_, usage_);
}

void CategoryPanel::openItemEditor(EditorMode mode, const LaunchItem& pendingItem) {
    ItemEditorWindow::Open(widgets_.mainWindow, state_, mode, pendingItem,
                           [this, mode](const LaunchItem& item) { saveEditedItem(mode, item); });
}

// A new item goes last in the open category; a modified one keeps its row.
void CategoryPanel::saveEditedItem(EditorMode mode, const LaunchItem& item) {
    // open_.Slot() is read when the editor saves, so the item goes to whichever category is open
    // at that moment.
    const std::int32_t category = open_.Slot();
    if (mode == EditorMode::New) {
        const std::int32_t itemSlot = store_.AddItem(category, item);
        QTreeWidget* view = views_.Of(category);
        AppendItemRow(view, store_, category, itemSlot);
        // The new item's row is the last one, Rows.size() - 1 after AddItem; for example, 4 rows
        // give row 3.
        SelectItemRow(view, static_cast<std::int32_t>(store_.ItemsOf(category).Rows.size()) - 1);
        return;
    }
    const std::int32_t row = state_.EditedItemRow;
    // A slot of 0 means that row no longer holds an item, and the edit is dropped.
    if (const std::int32_t slot = store_.ItemsOf(category).SlotAt(row)) {
        store_.ModifyItem(category, slot, item);
        UpdateItemRow(views_.Of(category), row, item);
    }
}

// Opens a category, selected in the category group, as a click on it would.
bool CategoryPanel::showCategory(std::int32_t categorySlot) {
    const std::vector<std::int32_t>& categoryRows = store_.Categories.Rows;
    // The list row is the slot's position in Categories.Rows; a slot not in it, such as a deleted
    // one, gives false.
    const auto found = std::find(categoryRows.begin(), categoryRows.end(), categorySlot);
    if (found == categoryRows.end())
        return false;
    const auto row = static_cast<std::int32_t>(found - categoryRows.begin());
    widgets_.rollerMenu->openGroup(kCategoryGroup);
    widgets_.categoryList->setCurrentItem(widgets_.categoryList->topLevelItem(row));
    // open_ is hidden and shown again even when this row was already open.
    open_.Hide();
    open_.Show(row);
    return true;
}

// Opens a category with one of its items selected, as a click on both would.
bool CategoryPanel::showItem(std::int32_t categorySlot, std::int32_t itemRow) {
    QTreeWidget* view = views_.Of(categorySlot);
    // showCategory is skipped when the slot has no view, so a failed hit leaves the lists as they
    // were.
    if (view == nullptr || !showCategory(categorySlot))
        return false;
    SelectItemRow(view, itemRow);
    return true;
}

void CategoryPanel::makeSearchPanel() {
    // The search panel gets four callbacks: show a hit's item, launch the selected item, open its
    // folder, and pop up the item menu at the selected row.
    searchPanel_ = new SearchPanel(
        widgets_.mainWindow, widgets_.infoBox, store_, usage_, views_,
        {[this](const SearchHit& hit) { return showItem(hit.categorySlot, hit.itemRow); },
         [this] { launchSelected(); }, [this] { OpenItemFolder(open_, store_); },
         [this] { ui::PopupMenuAtSelectedRow(itemMenu_, open_.View()); }});
}
