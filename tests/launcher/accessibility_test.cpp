// The windows as assistive technology sees them, through the accessible tree: the rows of a
// closed roller-menu group are not reported as showing, and every control that a user
// works with has a name of its own.

#include "items_test_window.h"
#include "launcher/items/editors/category_editor.h"
#include "launcher/items/editors/item_editor.h"
#include "launcher/shell/settings_window.h"

#include <QAccessible>
#include <QListWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

void walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
    if (!node)
        return;
    visit(node);
    for (int child = 0; child < node->childCount(); ++child)
        walk(node->child(child), visit);
}

// The rows of a list that assistive technology is told are showing.
int rowsShowing(QWidget* list) {
    int showing = 0;
    walk(QAccessible::queryAccessibleInterface(list), [&showing](QAccessibleInterface* node) {
        const QAccessible::Role role = node->role();
        const bool row = role == QAccessible::ListItem || role == QAccessible::TreeItem ||
                         role == QAccessible::Cell;
        if (row && !node->state().invisible)
            ++showing;
    });
    return showing;
}

TEST(Accessibility, TheRowsOfAClosedRollerMenuGroupAreNotShowing) {
    LoadedLauncher launcher({{"办公", {}}, {"游戏", {}}, {"工具", {}}});
    RollerMenu* roller = launcher.window->rollerMenu();
    QListWidget* programEntries = roller->findChild<QListWidget*>();
    ASSERT_NE(programEntries, nullptr);
    const struct {
        int openGroup;
        int categoriesShowing;
        int entriesShowing;
    } cases[] = {{0, 3, 0}, {1, 0, 5}, {0, 3, 0}};
    for (const auto& c : cases) {
        roller->openGroup(c.openGroup);
        QApplication::processEvents();
        EXPECT_EQ(rowsShowing(launcher.list), c.categoriesShowing) << "group " << c.openGroup;
        EXPECT_EQ(rowsShowing(programEntries), c.entriesShowing) << "group " << c.openGroup;
    }
}

// The name that a screen reader reads for a control: a combo box's is its label's (its own
// name is its current entry, on Linux), any other's its own, without the blanks around it.
QString nameOf(QAccessibleInterface* node) {
    if (node->role() == QAccessible::ComboBox) {
        const auto labels = node->relations(QAccessible::Label);
        return labels.isEmpty() ? QString()
                                : labels.first().first->text(QAccessible::Name).trimmed();
    }
    return node->text(QAccessible::Name).trimmed();
}

// The names of the controls shown in window that a user works with (buttons, boxes, lists),
// as assistive technology reads them; "(unnamed ...)" for one without a name.
QStringList controlNames(QWidget* window) {
    static const QList<QAccessible::Role> controls = {
        QAccessible::PushButton, QAccessible::CheckBox,     QAccessible::RadioButton,
        QAccessible::ComboBox,   QAccessible::EditableText, QAccessible::List,
        QAccessible::Tree,       QAccessible::Table,        QAccessible::SpinBox};
    QStringList names;
    walk(QAccessible::queryAccessibleInterface(window), [&names](QAccessibleInterface* node) {
        if (!controls.contains(node->role()) || node->state().invisible)
            return;
        const QString name = nameOf(node);
        QObject* object = node->object();
        names << (name.isEmpty() ? "(unnamed " + (object ? object->objectName() : "?") + ")"
                                 : name);
    });
    return names;
}

QStringList duplicatesOrUnnamed(const QStringList& names) {
    QStringList faults;
    for (const QString& name : names)
        if ((name.startsWith("(unnamed") || names.count(name) > 1) && !faults.contains(name))
            faults << name;
    return faults;
}

TEST(Accessibility, EveryControlOfEveryWindowHasANameOfItsOwn) {
    LoadedLauncher launcher({{"办公", {{"甲", "/", "", "", "", -1}}}, {"游戏", {}}});
    launcher.clickRow(0);
    launcher.view(1)->setCurrentItem(launcher.view(1)->topLevelItem(0));
    const auto endEditor = [] {
        if (auto* editor = openWindowOf<ui::EditorWindow>())
            editor->End();
        return windowGone<ui::EditorWindow>();
    };
    const struct {
        const char* window;
        std::function<QWidget*()> open;
        QStringList named;  // some of the names expected
    } windows[] = {
        {"main window, a category open",
         [&]() -> QWidget* { return launcher.window; },
         {"分类菜单", "程序菜单", "分类列表", "项目列表"}},
        {"main window, the program group open",
         [&]() -> QWidget* {
             launcher.window->rollerMenu()->openGroup(1);
             return launcher.window;
         },
         {"程序菜单列表"}},
        {"item editor",
         [&]() -> QWidget* {
             launcher.window->rollerMenu()->openGroup(0);
             launcher.window->panel().ModifyItem();
             return openWindowOf<ItemEditorWindow>();
         },
         {"名称", "路径", "参数", "脚本", "文件图标资源", "确定保存"}},
        {"category editor",
         [&]() -> QWidget* {
             launcher.window->panel().NewCategory();
             return openWindowOf<CategoryEditorWindow>();
         },
         {"名称", "默认名称"}},
        {"settings window",
         [&]() -> QWidget* {
             emit launcher.window->rollerMenu()->entryClicked(1, 0);
             return openWindowOf<SettingsWindow>();
         },
         {"宽度", "高度", "注册热键:", "选择分类字体", "选择项目字体", "背景颜色"}},
    };
    for (const auto& w : windows) {
        QWidget* window = w.open();
        ASSERT_NE(window, nullptr) << w.window;
        QApplication::processEvents();
        const QStringList names = controlNames(window);
        EXPECT_EQ(duplicatesOrUnnamed(names).join(", ").toStdString(), "") << w.window;
        for (const QString& name : w.named)
            EXPECT_TRUE(names.contains(name)) << w.window << ": no " << name.toStdString();
        ASSERT_TRUE(endEditor()) << w.window;
    }
}

}  // namespace
