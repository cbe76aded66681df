// The web panel's rotation against a real nginx: the page list cut into addresses, the
// random pick seeded by the (injected) tick count, the count of loads and the schedule of
// the panel's timer, and the panel's place among the main window's controls.

#include "launcher/web/web_panel.h"
#include "base/page_list.h"
#include "base/panel_schedule.h"
#include "items_test_window.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/ui/services.h"
#include "platform/clock.h"
#include "web_test_server.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using Addresses = std::vector<std::string>;

struct Panel : ::testing::Test {
    WebTestServer server;
    QTemporaryDir program;
    std::uint32_t tick = 0;
    QWidget window;
    QTimer* timer = new QTimer(&window);
    std::unique_ptr<WebPanel> panel = std::make_unique<WebPanel>(&window);

    void SetUp() override {
        ASSERT_TRUE(server.Started());
        useServer(server.Url(""));
        platform::SetClockForTesting({[this] { return tick; }, {}});
        ui::SetTimerPeriod(timer, base::kPanelFirstPeriodMs);
        panel->StartRotation(timer, program.path().toStdString() + "/");
    }
    void TearDown() override {
        platform::SetClockForTesting({});
        unsetenv("LAUNCHER_PANEL_SERVER");
    }
    static void useServer(const std::string& address) {
        setenv("LAUNCHER_PANEL_SERVER", address.c_str(), 1);
    }
    void serveList(const std::string& text) const { server.serve("tool/boxlist.txt", text); }

    // Ticks once and waits until the fetch has counted its load (it has handed its address
    // over just before); the address, or nothing when the fetch counted no load.
    std::optional<std::string> tickAndWait(int patience = 3000) {
        const int before = panel->loadCount();
        panel->tick();
        if (!waitFor([&] { return panel->loadCount() != before; }, patience))
            return std::nullopt;
        QCoreApplication::sendPostedEvents();
        return panel->address().toStdString();
    }
    // The address that the panel picks for this list at the current tick count.
    std::string expectedPick(const std::string& list) const {
        const Addresses addresses = base::PageAddresses(
            base::CutPageList(list.substr(0, list.find('\0'))), server.Url("/box"));
        return addresses[base::PickPage(addresses.size(), tick)];
    }
};

TEST_F(Panel, ShowsAnAddressOfTheListPickedByTheTickCount) {
    const std::string lists[] = {
        "http://127.0.0.1/a\r\nhttp://127.0.0.1/b\r\nhttp://127.0.0.1/c\r\n",
        "http://only/one",
        "no scheme here",
        std::string(1 << 20, 'm'),  // a megabyte without "http://": one long address
        std::string("http://z/1\0http://z/2", 21),  // the list ends at its zero byte
    };
    int loads = 0;
    for (const std::string& list : lists) {
        serveList(list);
        for (tick = 1000; tick < 1000 + 40000; tick += 10000) {
            SCOPED_TRACE(list.substr(0, 40) + " @" + std::to_string(tick));
            EXPECT_EQ(tickAndWait(), expectedPick(list));
            EXPECT_EQ(panel->loadCount(), ++loads);
        }
    }
}

TEST_F(Panel, EveryMemberCanComeUpAndLineBreaksStay) {
    serveList("http://127.0.0.1/page\r\n");
    std::set<std::string> shown;
    for (tick = 0; tick < 200000 && shown.size() < 2; tick += 7777)
        shown.insert(tickAndWait().value_or("none"));
    EXPECT_EQ(shown, (std::set<std::string>{server.Url("/box"), "http://127.0.0.1/page\r\n"}));
}

TEST_F(Panel, AnEmptyOrFailedFetchChangesNothing) {
    serveList("");
    EXPECT_EQ(tickAndWait(500), std::nullopt);  // a fetch from loopback takes milliseconds
    useServer("http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()));
    EXPECT_EQ(tickAndWait(500), std::nullopt);
    EXPECT_EQ(panel->loadCount(), 0);
    EXPECT_EQ(panel->address(), "");
}

TEST_F(Panel, TheScheduleSlowsDownAfterTwoLoadsAndStopsAfterEleven) {
    serveList("http://127.0.0.1/p\r\n");
    std::vector<int> loadMinutes;
    int minute = 0;
    while (timer->isActive() && minute < 1000) {
        minute += timer->interval() / 60000;
        tick = static_cast<std::uint32_t>(minute) * 60000;
        ASSERT_NE(tickAndWait(), std::nullopt) << minute;
        loadMinutes.push_back(minute);
    }
    EXPECT_EQ(loadMinutes, (std::vector<int>{1, 2, 3, 33, 63, 93, 123, 153, 183, 213, 243}));
    EXPECT_EQ(panel->loadCount(), 11);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(Panel, ClosingWhileAFetchWaitsEndsItAtOnce) {
    SilentServer silent;
    useServer(silent.Url(""));
    panel->tick();
    panel->tick();
    QElapsedTimer clock;
    clock.start();
    panel.reset();
    EXPECT_LT(clock.elapsed(), 500);
}

// With no category open the panel lies above the info box; an open category's items lie
// above the panel, and the help shown over them keeps the panel above it.
TEST(PanelStacking, ItemsLieAboveThePanelAndThePanelAboveTheInfoBox) {
    LoadedLauncher launcher({{"one", {}}, {"two", {}}});
    MainWindow& window = *launcher.window;
    const auto above = [&window](QObject* upper, QObject* lower) {
        const QObjectList& order = window.children();  // bottom to top
        return order.indexOf(upper) > order.indexOf(lower);
    };
    QWidget* panel = window.webPanel();
    EXPECT_TRUE(above(panel, window.infoBox()));
    launcher.clickRow(1);
    EXPECT_TRUE(above(launcher.view(2), panel));
    emit window.rollerMenu()->entryClicked(1, 2);  // the help
    EXPECT_TRUE(window.infoBox()->isVisible());
    EXPECT_TRUE(above(panel, window.infoBox()));
    launcher.clickRow(0);
    EXPECT_TRUE(above(launcher.view(1), panel));
    window.panel().openCategory().Hide();
    EXPECT_TRUE(window.infoBox()->isVisible());
    EXPECT_TRUE(above(panel, window.infoBox()));
    EXPECT_EQ(panel->geometry(), QRect(168, 16, 400, 200));
}

}  // namespace
