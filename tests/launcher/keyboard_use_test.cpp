// The launcher by keyboard alone, on a loaded main window: Tab leaves every text box, the
// focus comes back where it was when a child window ends, and the menu key opens the
// popup menus at the selected row.

#include "items_test_window.h"
#include "launcher/items/editors/category_editor.h"
#include "launcher/items/editors/item_editor.h"
#include "launcher/items/search/search_panel.h"
#include "launcher/shell/settings_window.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Two categories: the first holds three items, so rows 0 to 2 exist in view(1), and the second is
// empty.
struct KeyboardLauncher : LoadedLauncher {
    KeyboardLauncher()
        : LoadedLauncher({{"办公",
                           {{"甲", "/", "", "", "", -1},
                            {"乙", "/tmp", "", "", "", -1},
                            {"丙", "/usr", "", "", "", -1}}},
                          {"游戏", {}}}) {}

    // The first QListWidget under the roller menu, which the tests use as the program group's
    // entry list.
    QListWidget* programEntries() const { return window->rollerMenu()->findChild<QListWidget*>(); }
    // Makes window the active one and waits for it.
    static bool activate(QWidget* window) {
        window->activateWindow();
        // activateWindow only asks for activation, so the result is polled with waitFor.
        return waitFor([window] { return window->isActiveWindow(); });
    }
};

// The text boxes of a window that the keyboard can reach.
QList<QWidget*> textBoxesOf(QWidget* window) {
    // Only visible, enabled line, text and plain-text edits whose focus policy takes Tab focus
    // count, since only these can be reached by Tab.
    QList<QWidget*> boxes;
    for (QWidget* box : window->findChildren<QWidget*>()) {
        const bool text = qobject_cast<QLineEdit*>(box) || qobject_cast<QTextEdit*>(box) ||
                          qobject_cast<QPlainTextEdit*>(box);
        if (text && box->isVisible() && box->isEnabled() && (box->focusPolicy() & Qt::TabFocus))
            boxes << box;
    }
    return boxes;
}

// Where Tab, then Shift+Tab, takes the focus from each text box of window: the boxes that
// keep it.
QStringList boxesKeepingTheFocus(QWidget* window) {
    QStringList kept;
    // For each box and each direction: give it the focus, note it if it refuses, press the key,
    // and note it if the focus stayed. A QTextEdit or QPlainTextEdit that takes Tab as typed text
    // would be noted here.
    for (QWidget* box : textBoxesOf(window)) {
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier},
                                             std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
            box->setFocus();
            if (QApplication::focusWidget() != box)
                kept << box->objectName() + " (no focus)";
            QTest::keyClick(box, key, modifiers);
            if (QApplication::focusWidget() == box)
                kept << box->objectName() + (key == Qt::Key_Tab ? " Tab" : " Shift+Tab");
        }
    }
    return kept;
}

TEST(KeyboardUse, TabAndShiftTabLeaveEveryTextBoxOfEveryWindow) {
    KeyboardLauncher launcher;
    launcher.clickRow(0);
    // A current item is needed so ModifyItem has an item to open in the editor.
    launcher.view(1)->setCurrentItem(launcher.view(1)->topLevelItem(0));
    const struct {
        const char* window;
        std::function<QWidget*()> open;
        int textBoxes;  // at least
    } windows[] = {
        {"item editor",
         [&]() -> QWidget* {
             launcher.window->panel().ModifyItem();
             return openWindowOf<ItemEditorWindow>();
         },
         4},
        {"category editor",
         [&]() -> QWidget* {
             launcher.window->panel().NewCategory();
             return openWindowOf<CategoryEditorWindow>();
         },
         1},
        {"settings window",
         [&]() -> QWidget* {
             emit launcher.window->rollerMenu()->entryClicked(1, 0);
             return openWindowOf<SettingsWindow>();
         },
         2},
        {"main window with the search and the help",
         [&]() -> QWidget* {
             launcher.window->searchPanel()->Begin("甲");
             emit launcher.window->rollerMenu()->entryClicked(1, 2);  // the help text
             return launcher.window;
         },
         2},
    };
    for (const auto& w : windows) {
        QWidget* window = w.open();
        ASSERT_NE(window, nullptr) << w.window;
        ASSERT_TRUE(KeyboardLauncher::activate(window)) << w.window;
        EXPECT_GE(textBoxesOf(window).size(), w.textBoxes) << w.window;
        EXPECT_EQ(boxesKeepingTheFocus(window).join(", ").toStdString(), "") << w.window;
        // Editor windows are ended and awaited before the next window opens; the main window is
        // not an EditorWindow and stays open.
        if (auto* editor = qobject_cast<ui::EditorWindow*>(window)) {
            editor->End();
            ASSERT_TRUE(windowGone<ui::EditorWindow>()) << w.window;
        }
    }
}

TEST(KeyboardUse, TheFocusGoesBackWhereItWasWhenAChildWindowEnds) {
    KeyboardLauncher launcher;
    launcher.clickRow(0);
    QTreeWidget* view = launcher.view(1);
    view->setCurrentItem(view->topLevelItem(1));
    const auto itemEditor = [&] {
        launcher.window->panel().ModifyItem();
        return openWindowOf<ItemEditorWindow>();
    };
    const auto categoryEditor = [&] {
        launcher.window->panel().ModifyCategory();
        return openWindowOf<CategoryEditorWindow>();
    };
    const auto settingsWindow = [&] {
        emit launcher.window->rollerMenu()->entryClicked(1, 0);
        return openWindowOf<SettingsWindow>();
    };
    const auto press = [](const char* button) {
        return [button](ui::EditorWindow* window) {
            window->findChild<QPushButton*>(button)->click();
        };
    };
    const auto escape = [](ui::EditorWindow* window) { QTest::keyClick(window, Qt::Key_Escape); };
    const struct {
        const char* what;
        QWidget* focus;  // before the window opens
        std::function<ui::EditorWindow*()> open;
        std::function<void(ui::EditorWindow*)> end;
    } cases[] = {
        {"item editor saved", view, itemEditor, press("按钮_确定保存")},
        {"item editor cancelled", view, itemEditor, press("按钮_取消保存")},
        {"item editor by Escape", view, itemEditor, escape},
        {"category editor saved", launcher.list, categoryEditor, press("按钮_确定保存")},
        {"category editor by Escape", launcher.list, categoryEditor, escape},
        {"settings window saved", launcher.programEntries(), settingsWindow,
         press("按钮_保存设置")},
        {"settings window cancelled", launcher.programEntries(), settingsWindow,
         press("按钮_取消保存")},
    };
    // Each case first opens the roller group whose widget will hold the focus: group 1 for the
    // program entries, and group 0 with category row 0 current for the list and the view.
    for (const auto& c : cases) {
        if (c.focus == launcher.programEntries()) {
            launcher.window->rollerMenu()->openGroup(1);
        } else {
            launcher.window->rollerMenu()->openGroup(0);
            launcher.list->setCurrentItem(launcher.list->topLevelItem(0));
        }
        ASSERT_TRUE(KeyboardLauncher::activate(launcher.window)) << c.what;
        c.focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.focus) << c.what;
        ui::EditorWindow* child = c.open();
        ASSERT_NE(child, nullptr) << c.what;
        ASSERT_TRUE(KeyboardLauncher::activate(child)) << c.what;
        c.end(child);
        ASSERT_TRUE(windowGone<ui::EditorWindow>()) << c.what;
        ASSERT_TRUE(KeyboardLauncher::activate(launcher.window))
            << c.what;  // a window manager would
        // The focus may be restored after the window is activated, so it is polled instead of
        // checked once.
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == c.focus; }))
            << c.what << ": the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "nothing")
                   .toStdString();
    }
}

// The place of the popup menu that press opens, closed again; a null point when none came
// up.
QPoint popupAt(const std::function<void()>& press) {
    QPoint at;
    // Works like contextMenuOf: the queued timer runs inside the popup's event loop and closes it.
    // A popup placed exactly at (0,0) would read as none.
    QTimer::singleShot(0, [&at] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            at = popup->pos();
            popup->close();
        }
    });
    press();
    QApplication::processEvents();
    return at;
}

// The menu key: the window system turns it into a context-menu request of the keyboard,
// which goes to the active window.
void pressMenuKey(QWidget* window) {
    // The request has the Keyboard reason and no positions. It goes to the main window's QWindow,
    // so Qt routes it to the focus widget as it does for a real key.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(window->windowHandle(), &request);
}

TEST(KeyboardUse, TheMenuKeyOpensThePopupMenuAtTheSelectedRow) {
    KeyboardLauncher launcher;
    launcher.clickRow(0);
    QTreeWidget* view = launcher.view(1);
    // The cursor is moved far outside the window, so a menu placed at the mouse would fall outside
    // the row and fail the check.
    QCursor::setPos(launcher.window->geometry().bottomRight() + QPoint(300, 300));
    const struct {
        const char* list;
        QTreeWidget* widget;
        int row;
    } cases[] = {{"item view", view, 2}, {"category list", launcher.list, 1}};
    const std::pair<const char*, std::function<void(QWidget*)>> keys[] = {
        {"the menu key", [&](QWidget*) { pressMenuKey(launcher.window); }},
        {"Shift+F10", [](QWidget* list) { QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier); }},
    };
    for (const auto& c : cases) {
        for (const auto& [key, press] : keys) {
            ASSERT_TRUE(KeyboardLauncher::activate(launcher.window));
            c.widget->setFocus();
            c.widget->setCurrentItem(c.widget->topLevelItem(c.row));
            // The selected row's rectangle in global coordinates; the popup's top-left must lie
            // inside it.
            const QRect row = c.widget->visualItemRect(c.widget->topLevelItem(c.row));
            const QRect shown(c.widget->viewport()->mapToGlobal(row.topLeft()), row.size());
            // press is a structured binding, which a C++17 lambda cannot capture directly, so it
            // is copied in by an init-capture.
            const QPoint at = popupAt([&, press = press] { press(c.widget); });
            ASSERT_FALSE(at.isNull()) << c.list << ", " << key;
            EXPECT_TRUE(shown.contains(at))
                << c.list << ", " << key << ": the menu is at " << at.x() << "," << at.y();
        }
    }
}

}  // namespace
