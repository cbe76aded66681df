#pragma once
// Tests that need a real X server (activation, window frames, key grabs): the test process
// runs on Qt's offscreen platform, so such a test starts a virtual X server (Xvfb) and runs
// itself again there, on Qt's X11 platform:
//
//   TEST(Suite, Name) {
//       if (!OnX11()) {
//           ExpectPassesUnderX11();
//           return;
//       }
//       ... the test on a real X server ...
//   }

#include <QFile>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A virtual X screen for the life of the object, without a window manager.
class VirtualXServer {
public:
    VirtualXServer() {
        // The server writes its display number and a line end to the given descriptor once
        // it accepts clients.
        const QString displayFile = folder_.path() + "/display";
        server_.setStandardOutputFile(displayFile);
        server_.start("Xvfb",
                      {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        for (int tries = 0; tries < 200 && display_.isEmpty(); ++tries) {
            server_.waitForFinished(25);
            QFile file(displayFile);
            const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : "";
            if (text.endsWith('\n'))
                display_ = ":" + QString::fromLatin1(text.trimmed());
        }
    }
    ~VirtualXServer() {
        server_.terminate();
        server_.waitForFinished(3000);
    }

    // ":N", or empty when the server did not start.
    QString display() const { return display_; }

private:
    QTemporaryDir folder_;
    QProcess server_;
    QString display_;
};

// Presses keys on the X server as a user would (xdotool through the XTEST extension), as
// "ctrl+alt+k".
inline void PressKeys(const QString& keys) {
    ASSERT_EQ(QProcess::execute("xdotool", {"key", keys}), 0) << keys.toStdString();
}

// Clicks the left button clicks times in a row at a point of the screen, as a user's
// single or double click (xdotool through the XTEST extension).
inline void ClickAt(QPoint global, int clicks = 1) {
    ASSERT_EQ(QProcess::execute(
                  "xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y()),
                              "click", "--repeat", QString::number(clicks), "--delay", "60", "1"}),
              0);
}

inline bool OnX11() {
    return QGuiApplication::platformName() == "xcb";
}

// Runs the current test again in a new process of this test program, on a new virtual X
// screen, and expects it to pass there.
inline void ExpectPassesUnderX11() {
    VirtualXServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", server.display());
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
}
