#include "base/profile.h"
#include "platform/single_instance.h"
#include "test_servers.h"
#include "test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

const std::string kAsk = "提示：|68|发现新版本，是否更新？";
const std::string kDownloaded = "提示：|64|下载完毕，Olvadi主程序将自动关闭。";
const std::string kUpdated = "提示：|64|更新完毕，请重新运行Olvadi！";
constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kOk = 1;

using Files = std::vector<std::pair<std::string, std::string>>;

// A real update program in a folder of its own (a copy of the built one, the 7za link and
// the release key's public half), a launcher stand-in (a copy of sleep named launcher),
// and nginx as the update server.
class UpdateFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Started());
        fs::copy_file(LAUNCHER_APP_DIR "/update/update", appDir_.Path() + "update");
        fs::create_symlink(fs::read_symlink(LAUNCHER_APP_DIR "/update/7za"),
                           appDir_.Path() + "7za");
        key_ = MakeSigningKey(keyFolder_.Path());
        WriteFile(appDir_.Path() + "update-key.pub", key_.publicKey);
        fs::create_directories(server_.Root() + "tool");
        fs::create_directories(server_.Root() + "packages");
    }

    void TearDown() override {
        if (launcherPid_ > 0)
            StopChild(launcherPid_);
    }

    // Serves a package made of files and returns its address and signature.
    std::pair<std::string, std::string> Package(const std::string& name, const Files& files) {
        const std::string path = server_.Root() + "packages/" + name;
        Make7z(path, files);
        return {server_.Url("/packages/" + name), SignFile(key_, path)};
    }

    // Writes the version file (code page 936, as the profile engine writes it).
    void ServeVersion(const std::map<std::string, std::string>& values) {
        base::ProfileWriter writer;
        for (const auto& [key, value] : values)
            writer.Set("data", key, value);
        WriteFile(server_.Root() + "tool/version", writer.Bytes());
    }

    // A fresh launcher stand-in for each run.
    pid_t StartLauncher() {
        fs::remove(launcherDir_.Path() + "launcher");
        return launcherPid_ = StartSleeperNamed(launcherDir_.Path() + "launcher");
    }

    // The signal that ended the launcher stand-in (0: it ran on and is ended now).
    int LauncherEnd() {
        const int signal = EndOf(launcherPid_);
        launcherPid_ = 0;
        return signal;
    }

    // Whether the update left the launcher stand-in running (it is ended now).
    bool LauncherStillRuns() {
        const bool runs = StillRuns(launcherPid_);
        StopChild(launcherPid_);
        launcherPid_ = 0;
        return runs;
    }

    // Runs update with the arguments and the message-box answers; returns the boxes shown
    // as "title|flags|text".
    std::vector<std::string> RunUpdate(const QStringList& arguments, const std::string& answers) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.Path()));
        environment.insert("LAUNCHER_UPDATE_SERVER", QString::fromStdString(server_.Url("")));
        environment.insert("LAUNCHER_MESSAGEBOX_ANSWERS", QString::fromStdString(answers));
        environment.insert("LAUNCHER_MESSAGEBOX_LOG", QString::fromStdString(BoxLog()));
        QProcess update;
        update.setProcessEnvironment(environment);
        // A command that got out of its quotes would leave "owned" here.
        update.setWorkingDirectory(QString::fromStdString(targetParent_.Path()));
        update.start(QString::fromStdString(appDir_.Path() + "update"), arguments);
        EXPECT_TRUE(update.waitForFinished(60000));
        EXPECT_EQ(update.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(update.exitCode(), 0);
        std::vector<std::string> boxes;
        std::ifstream log(BoxLog());
        for (std::string line; std::getline(log, line);)
            boxes.push_back(line);
        fs::remove(BoxLog());
        return boxes;
    }

    std::vector<std::string> RunUpdate(const std::string& version, const std::string& answers) {
        return RunUpdate({"Zentra_Update", QString::fromStdString(version),
                          QString::number(StartLauncher()), QString::fromStdString(Target())},
                         answers);
    }

    std::string BoxLog() const { return runtime_.Path() + "boxes.log"; }
    // A launcher folder whose name a shell would act on, were it not quoted.
    std::string Target() const {
        return targetParent_.Path() + "My Apps $(touch owned) 'q\" 程序/";
    }

    NginxServer server_;
    TestFolder appDir_, keyFolder_, launcherDir_, runtime_, targetParent_;
    SigningKey key_;
    pid_t launcherPid_ = 0;
};

TEST_F(UpdateFlowTest, UpdatesTheLauncherFolderEndToEnd) {
    fs::create_directories(Target());
    WriteFile(Target() + "launcher.txt", "old launcher");
    WriteFile(Target() + "keep.txt", "user file");
    const auto [url1, sign1] =
        Package("a.7z", {{"launcher.txt", "launcher 1.0.0.4"}, {"data/set.data", "x"}});
    const auto [url2, sign2] = Package("b.7z", {{"data/set.data", "second wins"}});
    ServeVersion({{"version", "1.0.0.4"},
                  {"log", "修正了更新程序的若干问题"},
                  {"count", "2"},
                  {"path1", url1},
                  {"sign1", sign1},
                  {"path2", url2},
                  {"sign2", sign2}});

    EXPECT_EQ(RunUpdate("1.0.0.3", "6,1,1"), (std::vector{kAsk, kDownloaded, kUpdated}));

    EXPECT_EQ(LauncherEnd(), SIGKILL);
    EXPECT_EQ(ReadFile(Target() + "launcher.txt"), "launcher 1.0.0.4");
    EXPECT_EQ(ReadFile(Target() + "data/set.data"), "second wins");
    EXPECT_EQ(ReadFile(Target() + "keep.txt"), "user file");
    for (const char* left : {"temp1.7z", "temp2.7z", "temp.sh", "version", "temp1.7z.tp"})
        EXPECT_FALSE(Exists(appDir_.Path() + left)) << left;
    EXPECT_FALSE(Exists(targetParent_.Path() + "owned"));
    const std::vector<std::string> requests = server_.LogLines(3);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].substr(0, 27), "/tool/version|bytes=0-|206|");
    EXPECT_EQ(requests[1].substr(0, 25), "/packages/a.7z|bytes=0-|2");
}

TEST_F(UpdateFlowTest, VersionCheckOutcomes) {
    struct Case {
        const char* name;
        std::string serverVersion;  // empty: no version file on the server
        std::string current;
        std::string answers;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"equal", "1.0.0.3", "1.0.0.3", "1", {"提示：|64|没有发现新版本！"}},
        {"older counts as new", "1.0.0.2", "1.0.0.3", "7", {kAsk}},
        {"letter case counts as new", "1.0.0.3A", "1.0.0.3a", "7", {kAsk}},
        {"no version file",
         "",
         "1.0.0.3",
         "1,1",
         {"提示：|16|无法打开该URL！", "错误：|16|获取版本号失败！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(server_.Root() + "tool/version");
        if (!c.serverVersion.empty())
            ServeVersion({{"version", c.serverVersion}, {"count", "0"}});

        EXPECT_EQ(RunUpdate(c.current, c.answers), c.boxes);

        EXPECT_TRUE(LauncherStillRuns());
        EXPECT_FALSE(Exists(appDir_.Path() + "version"));
        EXPECT_FALSE(Exists(appDir_.Path() + "temp.sh"));
    }
}

TEST_F(UpdateFlowTest, NoPackagesStillEndsTheLauncher) {
    ServeVersion({{"version", "2.0"}, {"count", "0"}});
    EXPECT_EQ(RunUpdate("1.0.0.3", "6,1,1"), (std::vector{kAsk, kDownloaded, kUpdated}));
    EXPECT_EQ(LauncherEnd(), SIGKILL);
    EXPECT_FALSE(Exists(appDir_.Path() + "temp.sh"));
}

TEST_F(UpdateFlowTest, TamperedOrUnsignedPackageIsNotUnpacked) {
    fs::create_directories(Target());
    const auto [url1, sign1] = Package("a.7z", {{"a.txt", "good"}});
    const auto [url2, sign2] = Package("b.7z", {{"b.txt", "evil"}});
    const auto [url3, sign3] = Package("c.7z", {{"c.txt", "unsigned"}});
    // The server's package 2 is not the one that was signed.
    Make7z(server_.Root() + "packages/b.7z", {{"b.txt", "swapped"}});
    ServeVersion({{"version", "2.0"},
                  {"count", "3"},
                  {"path1", url1},
                  {"sign1", sign1},
                  {"path2", url2},
                  {"sign2", sign2},
                  {"path3", url3}});

    EXPECT_EQ(RunUpdate("1.0.0.3", "6,1,1,1,1"),
              (std::vector<std::string>{
                  kAsk, "错误：|16|安装包 temp2.7z 的签名缺失或无效，未安装此安装包。",
                  "错误：|16|安装包 temp3.7z 的签名缺失或无效，未安装此安装包。", kDownloaded,
                  kUpdated}));

    EXPECT_EQ(ReadFile(Target() + "a.txt"), "good");
    EXPECT_FALSE(Exists(Target() + "b.txt"));
    EXPECT_FALSE(Exists(Target() + "c.txt"));
    for (const char* left : {"temp1.7z", "temp2.7z", "temp3.7z", "temp.sh"})
        EXPECT_FALSE(Exists(appDir_.Path() + left)) << left;
    EXPECT_EQ(LauncherEnd(), SIGKILL);
}

// A key file longer than any key with its blanks (1 KiB) is refused whole rather than cut,
// even when its start is the right key: no package then passes.
TEST_F(UpdateFlowTest, OverlongKeyFileRefusesEveryPackage) {
    fs::create_directories(Target());
    WriteFile(appDir_.Path() + "update-key.pub", key_.publicKey + std::string(2000, ' '));
    const auto [url1, sign1] = Package("a.7z", {{"a.txt", "good"}});
    ServeVersion({{"version", "2.0"}, {"count", "1"}, {"path1", url1}, {"sign1", sign1}});

    EXPECT_EQ(RunUpdate("1.0.0.3", "6,1,1,1"),
              (std::vector<std::string>{
                  kAsk, "错误：|16|安装包 temp1.7z 的签名缺失或无效，未安装此安装包。", kDownloaded,
                  kUpdated}));
    EXPECT_FALSE(Exists(Target() + "a.txt"));
}

TEST_F(UpdateFlowTest, StartUpChecksInOrder) {
    // Without arguments: ends at once, no window message, no request.
    EXPECT_TRUE(RunUpdate(QStringList{}, "").empty());
    // A wrong first token ends the process too.
    EXPECT_TRUE(RunUpdate({"Zentra_update", "1", "1", "/tmp/"}, "").empty());
    EXPECT_TRUE(server_.LogLines(0).empty());

    // The archiver's message comes before the argument checks.
    fs::remove(appDir_.Path() + "7za");
    EXPECT_EQ(RunUpdate(QStringList{}, "1"),
              (std::vector<std::string>{"错误：|16|无法找到 7za 解压模块！"}));

    // A second copy ends silently, before looking for the archiver.
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1), 0);
    ASSERT_TRUE(platform::AcquireInstanceLock("Pondrel_Update"));
    EXPECT_TRUE(RunUpdate(QStringList{}, "1").empty());
}

}  // namespace
