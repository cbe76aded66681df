// The roller menu's entries used through a real X server: a click, a double click and Enter
// each report one click of the entry, in a style that opens list items on a double click and
// in one that opens them on a single click.

#include "launcher/ui/roller_menu.h"
#include "launcher_test_support.h"
#include "support/x_server.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleHints>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A style that opens a list's item on a single click, as some desktops' styles do.
class SingleClickStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_ItemView_ActivateItemOnSingleClick)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QPoint entryCentre(const QListWidget* list, int row) {
    return list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center());
}

TEST(RollerMenuOnX11, OneActivationOfAnEntryReportsOneClick) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    const struct {
        const char* name;
        std::function<void(QListWidget*, int row)> use;
    } gestures[] = {
        {"click", [](QListWidget* list, int row) { ClickAt(entryCentre(list, row)); }},
        {"double click", [](QListWidget* list, int row) { ClickAt(entryCentre(list, row), 2); }},
        {"Enter",
         [](QListWidget* list, int row) {
             list->setCurrentRow(row);
             PressKeys("Return");
         }},
    };
    // Long enough for a click to stand alone, not as the start of a double click.
    const int settle = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 300;
    for (const bool singleClickStyle : {false, true}) {
        SingleClickStyle style;
        RollerMenu menu;
        menu.insertGroup(0, "分类菜单", new QWidget);
        const int group = menu.insertGroup(1, "程序菜单");
        for (const auto& gesture : gestures)
            menu.addEntry(group, gesture.name, "");
        menu.openGroup(group);
        auto* list = menu.findChild<QListWidget*>();
        if (singleClickStyle)
            list->setStyle(&style);
        menu.resize(200, 300);
        menu.show();
        menu.activateWindow();
        ASSERT_TRUE(waitFor([&] { return menu.isActiveWindow(); }));
        QSignalSpy clicks(&menu, &RollerMenu::entryClicked);
        for (int row = 0; row < static_cast<int>(std::size(gestures)); ++row) {
            SCOPED_TRACE(std::string(gestures[row].name) +
                         (singleClickStyle ? ", single-click style" : ", double-click style"));
            gestures[row].use(list, row);
            waitFor([] { return false; }, settle);
            ASSERT_EQ(clicks.size(), 1);
            EXPECT_EQ(clicks[0], (QVariantList{group, row}));
            clicks.clear();
        }
    }
}

}  // namespace
