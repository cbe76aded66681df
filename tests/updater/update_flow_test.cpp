#include "base/profile.h"
#include "platform/folder_access.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "test_servers.h"
#include "test_support.h"
#include "updater/start_updater.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

namespace {

namespace fs = std::filesystem;

const std::string kAsk = "提示：|68|发现新版本，是否更新？";
const std::string kDownloaded = "提示：|64|下载完毕，Olvadi主程序将自动关闭。";
const std::string kUpdated = "提示：|64|更新完毕，请重新运行Olvadi！";
const std::string kNotInstalled = "错误：|16|安装包未能全部下载并通过校验，更新未能安装。";
const std::string kBadSignature = "错误：|16|版本文件的签名缺失或无效，已停止更新。";
const std::string kBadList = "错误：|16|版本文件中的安装包列表无效，已停止更新。";
const std::string kNoKey =
    "错误：|16|缺少有效的更新公钥 update-key.pub，无法校验更新，已停止更新。";

std::string UnpackFailed(int package) {
    return "错误：|16|安装包 temp" + std::to_string(package) + ".7z 解压失败，更新未完成。";
}

using Files = std::vector<std::pair<std::string, std::string>>;
using Values = std::map<std::string, std::string>;

// How update is run: the environment variables to change, and a program (with its
// arguments) that runs update as its last arguments.
struct RunOptions {
    std::map<QString, QString> environment;
    QStringList wrapper;
};

// A real update program in a folder of its own whose name 7-Zip would take as a pattern (a
// copy of the built program, the 7za link and the release key's public half), a launcher
// stand-in (a copy of sleep named launcher), and nginx as the update server.
class UpdateFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Started());
        fs::create_directories(appDir_);
        fs::copy_file(LAUNCHER_APP_DIR "/update/update", appDir_ + "update");
        fs::create_symlink(fs::read_symlink(LAUNCHER_APP_DIR "/update/7za"), appDir_ + "7za");
        key_ = MakeSigningKey(keyFolder_.Path());
        WriteFile(appDir_ + "update-key.pub", key_.publicKey);
        // What the pattern of the updater's folder would match, were it taken as one.
        fs::create_directories(appParent_.Path() + "upXdateY");
        Make7z(appParent_.Path() + "upXdateY/temp1.7z", {{"decoy.txt", "not from the release"}});
        fs::create_directories(server_.Root() + "tool");
        fs::create_directories(server_.Root() + "packages");
        fs::create_directories(Target());
    }

    void TearDown() override {
        if (launcherPid_ > 0)
            StopChild(launcherPid_);
    }

    // Serves a package made of files (in place of any earlier one); returns its address.
    std::string Package(const std::string& name, const Files& files) {
        fs::remove(ServedPackage(name));
        Make7z(ServedPackage(name), files);
        return server_.Url("/packages/" + name);
    }
    std::string ServedPackage(const std::string& name) const {
        return server_.Root() + "packages/" + name;
    }

    // Serves a version file (code page 936, as the profile engine writes it) with the
    // digests of the served packages given, signed with the release key.
    void ServeRelease(const Values& values, const std::vector<std::string>& packages = {}) {
        base::ProfileWriter writer;
        for (const auto& [key, value] : values)
            writer.Set("data", key, value);
        WriteFile(VersionOnServer(), writer.Bytes());
        std::vector<std::string> paths;
        for (const std::string& package : packages)
            paths.push_back(ServedPackage(package));
        ASSERT_TRUE(SignRelease(key_, VersionOnServer(), paths));
    }
    std::string VersionOnServer() const { return server_.Root() + "tool/version"; }
    // The downloader's message for a file that the server does not have.
    std::string NotFound(const std::string& path) const {
        return "提示：|16|无法打开该URL！\n" + server_.Url(path) + "：HTTP 404";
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
    std::vector<std::string> RunUpdate(const QStringList& arguments, const std::string& answers,
                                       const RunOptions& options = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.Path()));
        environment.insert("LAUNCHER_UPDATE_SERVER", QString::fromStdString(server_.Url("")));
        environment.insert("LAUNCHER_MESSAGEBOX_ANSWERS", QString::fromStdString(answers));
        environment.insert("LAUNCHER_MESSAGEBOX_LOG", QString::fromStdString(BoxLog()));
        for (const auto& [name, value] : options.environment)
            environment.insert(name, value);
        QProcess update;
        update.setProcessEnvironment(environment);
        // A command that got out of its quotes would leave "owned" here.
        update.setWorkingDirectory(QString::fromStdString(targetParent_.Path()));
        const QString program = QString::fromStdString(appDir_ + "update");
        if (options.wrapper.isEmpty())
            update.start(program, arguments);
        else
            update.start(options.wrapper.front(),
                         options.wrapper.mid(1) + QStringList{program} + arguments);
        EXPECT_TRUE(update.waitForFinished(60000));
        EXPECT_EQ(update.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(update.exitCode(), 0);
        std::vector<std::string> boxes;
        std::ifstream log(BoxLog());
        // A box's text may run on over further lines: they have no "title|flags|" before them.
        static const std::regex boxStart("^[^|\n]*\\|[0-9]+\\|.*");
        for (std::string line; std::getline(log, line);) {
            if (boxes.empty() || std::regex_match(line, boxStart))
                boxes.push_back(line);
            else
                boxes.back() += "\n" + line;
        }
        fs::remove(BoxLog());
        return boxes;
    }

    std::vector<std::string> RunUpdate(const std::string& version, const std::string& answers,
                                       const RunOptions& options = {}) {
        return RunUpdate({"Zentra_Update", QString::fromStdString(version),
                          QString::number(StartLauncher()), QString::fromStdString(Target())},
                         answers, options);
    }

    std::string BoxLog() const { return runtime_.Path() + "boxes.log"; }
    // A launcher folder whose name a shell would act on, were it not quoted, and whose "*"
    // 7-Zip would replace in an output folder.
    std::string Target() const {
        return targetParent_.Path() + "My Apps $(touch owned) 'q\" 程序 a*b?/";
    }
    // The update's own files that must not outlive it.
    void ExpectNoLeftovers() const {
        for (const char* left : {"temp1.7z", "temp2.7z", "temp3.7z", "version", "version.sig"})
            EXPECT_FALSE(Exists(appDir_ + left)) << left;
    }
    // Nothing was written beside the launcher's folder.
    void ExpectOnlyTheTargetBesideIt() const {
        std::vector<fs::path> entries(fs::directory_iterator(targetParent_.Path()), {});
        EXPECT_EQ(entries, std::vector{fs::path(Target()).parent_path()});
    }
    std::vector<std::string> Requests() const { return server_.LogLines(0); }

    NginxServer server_;
    TestFolder appParent_, keyFolder_, launcherDir_, runtime_, targetParent_;
    const std::string appDir_ = appParent_.Path() + "up*date?/";
    SigningKey key_;
    pid_t launcherPid_ = 0;
};

TEST_F(UpdateFlowTest, UpdatesTheLauncherFolderEndToEnd) {
    WriteFile(Target() + "launcher.txt", "old launcher");
    WriteFile(Target() + "keep.txt", "user file");
    const std::string url1 =
        Package("a.7z", {{"launcher.txt", "launcher 1.0.0.4"}, {"data/set.data", "x"}});
    const std::string url2 = Package("b.7z", {{"data/set.data", "second wins"}});
    ServeRelease({{"version", "1.0.0.4"},
                  {"log", "修正了更新程序的若干问题"},
                  {"count", "2"},
                  {"path1", url1},
                  {"path2", url2}},
                 {"a.7z", "b.7z"});

    EXPECT_EQ(RunUpdate("1.0.0.3", "6,1,1"), (std::vector{kAsk, kDownloaded, kUpdated}));

    EXPECT_EQ(LauncherEnd(), SIGKILL);
    EXPECT_EQ(ReadFile(Target() + "launcher.txt"), "launcher 1.0.0.4");
    EXPECT_EQ(ReadFile(Target() + "data/set.data"), "second wins");
    EXPECT_EQ(ReadFile(Target() + "keep.txt"), "user file");
    // Only the folder named, and only the package named: "*" and "?" are no patterns.
    EXPECT_FALSE(Exists(Target() + "decoy.txt"));
    ExpectOnlyTheTargetBesideIt();
    ExpectNoLeftovers();
    const std::vector<std::string> requests = server_.LogLines(4);
    ASSERT_EQ(requests.size(), 4u);
    const char* uris[] = {"/tool/version", "/tool/version.sig", "/packages/a.7z", "/packages/b.7z"};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(LogField(requests[i], 0), uris[i]);
        EXPECT_EQ(LogField(requests[i], 1), "bytes=0-");
        // Past every cache: the Pragma and Cache-Control lines.
        EXPECT_EQ(LogField(requests[i], 5), "no-cache");
        EXPECT_EQ(LogField(requests[i], 6), "no-cache");
    }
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
         {NotFound("/tool/version"), "错误：|16|获取版本号失败！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(VersionOnServer());
        if (!c.serverVersion.empty())
            ServeRelease({{"version", c.serverVersion}, {"count", "0"}});

        EXPECT_EQ(RunUpdate(c.current, c.answers), c.boxes);

        EXPECT_TRUE(LauncherStillRuns());
        ExpectNoLeftovers();
    }
}

// Nothing in the version file counts before its signature does: not its version, not its
// packages. A missing, foreign or outdated signature stops the update before any download.
TEST_F(UpdateFlowTest, VersionFileWithoutItsSignatureIsNotUsed) {
    const std::string url1 = Package("a.7z", {{"a.txt", "good"}});
    const Values release{{"version", "2.0"}, {"count", "1"}, {"path1", url1}};
    const TestFolder otherKeyFolder;
    const SigningKey otherKey = MakeSigningKey(otherKeyFolder.Path());
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"no signature",
         [&] { fs::remove(VersionOnServer() + ".sig"); },
         {NotFound("/tool/version.sig"), kBadSignature}},
        {"another key",
         [&] { ASSERT_TRUE(SignRelease(otherKey, VersionOnServer(), {ServedPackage("a.7z")})); },
         {kBadSignature}},
        {"changed after signing",
         [&] {
             std::string bytes = ReadFile(VersionOnServer());
             bytes.replace(bytes.find("2.0"), 3, "3.0");
             WriteFile(VersionOnServer(), bytes);
         },
         {kBadSignature}},
        {"signature of another release",
         [&] {
             ServeRelease({{"version", "1.9"}, {"count", "0"}});
             const std::string older = ReadFile(VersionOnServer() + ".sig");
             ServeRelease(release, {"a.7z"});
             WriteFile(VersionOnServer() + ".sig", older);
         },
         {kBadSignature}},
    };
    std::size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServeRelease(release, {"a.7z"});
        c.spoil();

        EXPECT_EQ(RunUpdate("1.0.0.3", "1,1"), c.boxes);

        EXPECT_TRUE(LauncherStillRuns());
        EXPECT_FALSE(Exists(Target() + "a.txt"));
        ExpectNoLeftovers();
        requests += 2;  // the version file and its signature, no package
        EXPECT_EQ(Requests().size(), requests);
    }
}

// A version file that fails to arrive leaves nothing behind to fill the disk or be offered
// for resuming, a partial one from an earlier run included: one longer than a version file
// may be is stopped at the limit (at once when its length is said, else when it gets
// there), and one from a server that hangs up is not kept.
TEST_F(UpdateFlowTest, VersionFileThatFailsLeavesNothingBehind) {
    const std::string tooLong = PatternBytes(3 << 20, 2);
    WriteFile(VersionOnServer(), tooLong);
    fs::create_directories(server_.Root() + "gzip/tool");
    WriteFile(server_.Root() + "gzip/tool/version", tooLong);
    ScriptedServer hangsUp(
        {"HTTP/1.1 200 OK\r\nContent-Length: 30000\r\n\r\n" + std::string(12000, 'v')});
    struct Case {
        const char* name;
        std::string server;
        std::string cause;
    };
    const Case cases[] = {
        {"too long, length said", server_.Url(""), "文件超过 1048576 字节的上限"},
        {"too long, sent in chunks", server_.Url("/gzip"), "文件超过 1048576 字节的上限"},
        {"server hangs up", hangsUp.Url(""), "transfer closed with 18000 bytes remaining to read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(appDir_ + "version.tp", "left by an earlier run");
        const RunOptions options{{{"LAUNCHER_UPDATE_SERVER", QString::fromStdString(c.server)}},
                                 {}};

        EXPECT_EQ(RunUpdate("1.0.0.3", "1,1", options),
                  (std::vector<std::string>{
                      "提示：|16|读取文件出错！\n" + c.server + "/tool/version：" + c.cause,
                      "错误：|16|获取版本号失败！"}));

        EXPECT_TRUE(LauncherStillRuns());
        ExpectNoLeftovers();
        EXPECT_FALSE(Exists(appDir_ + "version.tp"));
        EXPECT_FALSE(Exists(appDir_ + "version.sig.tp"));
    }
}

TEST_F(UpdateFlowTest, NoPackagesStillEndsTheLauncher) {
    ServeRelease({{"version", "2.0"}, {"count", "0"}});
    EXPECT_EQ(RunUpdate("1.0.0.3", "6,1,1"), (std::vector{kAsk, kDownloaded, kUpdated}));
    EXPECT_EQ(LauncherEnd(), SIGKILL);
}

// All or nothing: a package that does not arrive, or arrives other than the release signed
// it, leaves the launcher running and its folder untouched; what did arrive is deleted.
TEST_F(UpdateFlowTest, AnyPackageThatFailsMeansNothingIsInstalled) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"second package missing",
         [&] { fs::remove(ServedPackage("b.7z")); },
         {kAsk, NotFound("/packages/b.7z"), kNotInstalled}},
        {"second package swapped",
         [&] {
             Package("b.7z", {{"b.txt", "swapped"}});
         },
         {kAsk, "错误：|16|temp2.7z 与版本文件中的校验值不符，已删除。", kNotInstalled}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url1 = Package("a.7z", {{"a.txt", "good"}});
        const std::string url2 = Package("b.7z", {{"b.txt", "good"}});
        const std::string url3 = Package("c.7z", {{"c.txt", "good"}});
        ServeRelease(
            {{"version", "2.0"}, {"count", "3"}, {"path1", url1}, {"path2", url2}, {"path3", url3}},
            {"a.7z", "b.7z", "c.7z"});
        c.spoil();

        EXPECT_EQ(RunUpdate("1.0.0.3", "6,1,1,1"), c.boxes);

        EXPECT_TRUE(LauncherStillRuns());
        EXPECT_TRUE(fs::is_empty(Target()));
        ExpectNoLeftovers();
        EXPECT_FALSE(Exists(appDir_ + "temp2.7z.tp"));
    }
}

// The archiver's result counts: a signed file that is no archive, or a disk that fills
// while unpacking, is reported by name and never ends in "更新完毕". The packages after it
// are not unpacked.
TEST_F(UpdateFlowTest, PackageThatDoesNotUnpackIsReported) {
    const std::string url1 = Package("a.7z", {{"a.txt", "good"}});
    WriteFile(ServedPackage("b.7z"), "signed, but no archive");
    const std::string url2 = server_.Url("/packages/b.7z");
    const std::string url3 = Package("c.7z", {{"c.txt", "good"}});
    ServeRelease(
        {{"version", "2.0"}, {"count", "3"}, {"path1", url1}, {"path2", url2}, {"path3", url3}},
        {"a.7z", "b.7z", "c.7z"});

    EXPECT_EQ(RunUpdate("1.0.0.3", "6,1,1"), (std::vector{kAsk, kDownloaded, UnpackFailed(2)}));

    EXPECT_EQ(LauncherEnd(), SIGKILL);
    EXPECT_EQ(ReadFile(Target() + "a.txt"), "good");
    EXPECT_FALSE(Exists(Target() + "c.txt"));
    ExpectNoLeftovers();
}

TEST_F(UpdateFlowTest, DiskThatFillsWhileUnpackingIsReported) {
    // A small file system of its own on the launcher's folder, in a mount namespace. (One
    // made with a user namespace of its own would hide the launcher's program from update.)
    if (platform::RunAndWait("/usr/bin/unshare", {"-m", "true"}).exitCode != 0)
        GTEST_SKIP() << "no mount namespace can be made here (it takes root)";
    const RunOptions smallDisk{{},
                               {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                                "mount -t tmpfs -o size=256k tmpfs \"$0\" && exec \"$@\"",
                                QString::fromStdString(Target())}};
    const std::string url1 = Package("a.7z", {{"big.bin", std::string(4 << 20, 'b')}});
    ServeRelease({{"version", "2.0"}, {"count", "1"}, {"path1", url1}}, {"a.7z"});

    EXPECT_EQ(RunUpdate("1.0.0.3", "6,1,1", smallDisk),
              (std::vector{kAsk, kDownloaded, UnpackFailed(1)}));

    EXPECT_EQ(LauncherEnd(), SIGKILL);
    ExpectNoLeftovers();
}

// Entries whose names or links lead out of the launcher's folder never write outside it,
// with the real 7-Zip: it keeps names inside the folder and refuses links that would leave
// it (that refusal is reported as a failed unpack).
TEST_F(UpdateFlowTest, ArchiveEntriesStayInsideTheLauncherFolder) {
    const TestFolder source, outside;
    fs::create_directories(source.Path() + "sub");
    WriteFile(source.Path() + "dotdot.txt", "up one");
    WriteFile(outside.Path() + "absolute.txt", "absolute");
    Run7z(source.Path() + "sub", {"a", "-spf", ServedPackage("names.7z"), "../dotdot.txt",
                                  outside.Path() + "absolute.txt"});
    fs::remove(outside.Path() + "absolute.txt");
    fs::create_directory_symlink(outside.Path(), source.Path() + "link");
    fs::create_directory_symlink("../..", source.Path() + "up");
    Run7z(source.Path(), {"a", "-snl", ServedPackage("links.7z"), "link", "up"});
    WriteFile(outside.Path() + "through.txt", "x");
    Run7z(source.Path(), {"a", ServedPackage("links.7z"), "link/through.txt"});
    fs::remove(outside.Path() + "through.txt");
    struct Case {
        const char* package;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"names.7z", {kAsk, kDownloaded, kUpdated}},
        {"links.7z", {kAsk, kDownloaded, UnpackFailed(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        ServeRelease({{"version", "2.0"},
                      {"count", "1"},
                      {"path1", server_.Url("/packages/" + std::string(c.package))}},
                     {c.package});

        EXPECT_EQ(RunUpdate("1.0.0.3", "6,1,1"), c.boxes);

        EXPECT_EQ(LauncherEnd(), SIGKILL);
        EXPECT_TRUE(fs::is_empty(outside.Path()));
        ExpectOnlyTheTargetBesideIt();
    }
    EXPECT_EQ(ReadFile(Target() + "dotdot.txt"), "up one");
}

// A count beyond the addresses listed, or beyond the most packages a release may have, is
// refused once, before anything is downloaded.
TEST_F(UpdateFlowTest, CountBeyondTheListedPackagesIsRefused) {
    const std::string url1 = Package("a.7z", {{"a.txt", "good"}});
    Values tooMany{{"version", "2.0"}, {"count", "101"}};
    for (int i = 1; i <= 101; ++i)
        tooMany["path" + std::to_string(i)] = url1;
    struct Case {
        const char* name;
        Values values;
        std::size_t packages;  // digests written
    };
    const Case cases[] = {
        {"addresses missing", {{"version", "2.0"}, {"count", "5"}, {"path1", url1}}, 5},
        {"more than a release may have", tooMany, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServeRelease(c.values, std::vector<std::string>(c.packages, "a.7z"));

        EXPECT_EQ(RunUpdate("1.0.0.3", "6,1"), std::vector{kBadList});

        EXPECT_TRUE(LauncherStillRuns());
        ExpectNoLeftovers();
    }
    EXPECT_EQ(Requests().size(), 4u);  // the version files only
}

// The launcher's folder and the updater's own must take files: a read-only one (a mount
// made read-only in a mount namespace of its own) is named with its reason before anything
// is downloaded, and the launcher runs on.
TEST_F(UpdateFlowTest, AFolderThatCannotBeWrittenIsSaidBeforeAnyDownload) {
    if (platform::RunAndWait("/usr/bin/unshare", {"-m", "true"}).exitCode != 0)
        GTEST_SKIP() << "no mount namespace can be made here (it takes root)";
    ServeRelease({{"version", "2.0"}, {"count", "0"}});
    for (const std::string& folder : {Target(), appDir_}) {
        SCOPED_TRACE(folder);
        const RunOptions readOnly{
            {},
            {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
             "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"",
             QString::fromStdString(folder)}};

        EXPECT_EQ(RunUpdate("1.0.0.3", "1", readOnly),
                  std::vector<std::string>{"错误：|16|" + UnwritableFolderText({folder, EROFS})});

        EXPECT_TRUE(LauncherStillRuns());
    }
    EXPECT_TRUE(Requests().empty());
}

TEST_F(UpdateFlowTest, StartUpChecksInOrder) {
    // Without arguments: ends at once, no window message, no request.
    EXPECT_TRUE(RunUpdate(QStringList{}, "").empty());
    // A wrong first token ends the process too.
    EXPECT_TRUE(RunUpdate({"Zentra_update", "1", "1", "/tmp/"}, "").empty());
    EXPECT_TRUE(Requests().empty());

    // Without a usable release key nothing is updated, whatever the arguments.
    ServeRelease({{"version", "2.0"}, {"count", "0"}});
    for (const std::string& key : {std::string(), key_.publicKey + std::string(2000, ' ')}) {
        WriteFile(appDir_ + "update-key.pub", key);
        EXPECT_EQ(RunUpdate("1.0.0.3", "1,6,1,1"), std::vector{kNoKey});
        EXPECT_TRUE(LauncherStillRuns());
    }
    fs::remove(appDir_ + "update-key.pub");
    EXPECT_EQ(RunUpdate(QStringList{}, "1"), std::vector{kNoKey});
    EXPECT_TRUE(Requests().empty());

    // The archiver's message comes before the key's and the argument checks.
    fs::remove(appDir_ + "7za");
    EXPECT_EQ(RunUpdate(QStringList{}, "1"),
              (std::vector<std::string>{"错误：|16|无法找到 7za 解压模块！"}));

    // No lock to be had at all is said, before everything else, with each folder tried: the
    // names of the runtime folder, the private folder and the cache folder are taken by files.
    const TestFolder temporary;
    const std::string privateFolder = temporary.Path() + "pondrel-" + std::to_string(getuid());
    for (const std::string& file :
         {privateFolder, temporary.Path() + "runtime", temporary.Path() + "cache"})
        WriteFile(file, "");
    const QString folder = QString::fromStdString(temporary.Path());
    EXPECT_EQ(RunUpdate(QStringList{}, "1",
                        {{{"XDG_RUNTIME_DIR", folder + "runtime"},
                          {"TMPDIR", folder},
                          {"XDG_CACHE_HOME", folder + "cache"}},
                         {}}),
              (std::vector<std::string>{"错误：|16|无法创建运行锁，请检查临时目录权限。\n" +
                                        temporary.Path() + "runtime：不是文件夹\n" + privateFolder +
                                        "：不是文件夹\n" + temporary.Path() + "cache/pondrel-" +
                                        std::to_string(getuid()) + "：路径中的一项不是文件夹"}));

    // A second copy ends silently, before looking for the archiver.
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1), 0);
    ASSERT_EQ(platform::AcquireInstanceLock("Pondrel_Update").state,
              platform::InstanceLock::kTaken);
    EXPECT_TRUE(RunUpdate(QStringList{}, "1").empty());
}

}  // namespace
