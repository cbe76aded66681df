// The browser sandbox's start check: never under root; otherwise it agrees with the system's
// own tool for new namespaces (util-linux's unshare) run by the same user.

#include "platform/browser_sandbox.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

bool UnshareCanRun() {
    return QProcess::execute("unshare", {"--user", "--pid", "--net", "--fork", "true"}) == 0;
}

TEST(BrowserSandbox, RunsWhereItsNamespacesCanBeMadeButNeverUnderRoot) {
    if (geteuid() != 0) {
        EXPECT_EQ(platform::BrowserSandboxCanRun(), UnshareCanRun());
        return;
    }
    EXPECT_FALSE(platform::BrowserSandboxCanRun());
    // The same test again as an ordinary user.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                          QCoreApplication::applicationFilePath(),
                          QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
}

}  // namespace
