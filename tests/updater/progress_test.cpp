/*
 * Checks that SetBarPosition sets a progress bar from a done and total pair and returns the value
 * it set, and that the updater window has its title, place and size, the log, bar and label by
 * object name with fixed geometry, and that it shows progress reports and log text sent from
 * another thread.
 */
#include "updater/progress.h"
#include "updater/updater_window.h"

#include "platform/clock.h"

#include <QLabel>
#include <QProgressBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(SetBarPosition, MovesTheBarWithinItsRange) {
    QProgressBar bar;
    bar.setRange(0, 100);
    // One of three across 0 to 100 is 33.3, which becomes 33.
    EXPECT_EQ(SetBarPosition(bar, 1, 3), 33);
    EXPECT_EQ(bar.value(), 33);
    // A done figure past the total stops at the range's maximum.
    EXPECT_EQ(SetBarPosition(bar, 300, 100), 100);
    EXPECT_EQ(bar.value(), 100);
    bar.setRange(10, 20);
    // A total of 0 leaves the bar at its range's minimum, 10 here.
    EXPECT_EQ(SetBarPosition(bar, 5000, 0), 10);
    EXPECT_EQ(bar.value(), 10);
}

TEST(UpdaterWindow, ControlsAndProgressFromAnotherThread) {
    UpdaterWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), "OlvadiII - 自动更新");
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(50, 50));
    EXPECT_EQ(window.frameGeometry().size(), QSize(300, 144));
    auto* log = window.findChild<QTextEdit*>("超级编辑框");
    auto* bar = window.findChild<QProgressBar*>("进度条");
    auto* label = window.findChild<QLabel*>("标签");
    ASSERT_TRUE(log && bar && label);
    EXPECT_EQ(log->geometry(), QRect(2, 1, 290, 72));
    EXPECT_EQ(bar->geometry(), QRect(2, 74, 290, 20));
    EXPECT_EQ(label->geometry(), QRect(2, 95, 290, 20));
    EXPECT_EQ(label->text().toStdString(), "检查版本中..");
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(bar->maximum(), 100);

    // Many reports from a download thread: the window shows the last ones soon after.
    const ProgressCallback progress = window.ProgressRoutine();
    std::thread download([&] {
        // Reports climb in steps of 10240 bytes to 1048576 of 2097152, half the file, so the bar
        // should end at 50.
        for (std::int32_t done = 10240; done <= 1048576; done += 10240)
            progress(2097152, done, 1000, done);
        // 1048576 bytes in 1000 ms is 1048576 bytes a second, 1024 KB, the speed the label must
        // show.
        progress(2097152, 1048576, 1000, 1048576);
        window.ShowLog("版本 1.0.0.4：修正若干问题");
    });
    download.join();
    // The reports come from another thread, so events are processed for up to 100 rounds of 10 ms
    // until the bar shows 50.
    for (int wait = 0; wait < 100 && bar->value() != 50; ++wait)
        platform::WaitProcessingEvents(10);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(label->text().toStdString(), "文件大小：1/2MB速度：1024KB");
    EXPECT_EQ(log->toPlainText().toStdString(), "版本 1.0.0.4：修正若干问题");
}

}  // namespace
