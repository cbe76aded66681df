// The launcher program run as real processes: one instance per user, the refused
// settings file, and the save on SIGTERM.

#include "launcher/app/command_line.h"
#include "launcher/app/launcher_instance.h"
#include "launcher/app/main_window.h"
#include "launcher/core/data_location.h"
#include "launcher/core/store_files.h"
#include "launcher_test_support.h"
#include "platform/single_instance.h"
#include "support/other_user.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct LauncherProgram {
    LauncherTestFolders folders;
    QString logPath = folders.root.path() + "/messages.log";

    LauncherProgram() { QFile::copy(LAUNCHER_APP_DIR "/launcher", program()); }
    QString program() const { return folders.programPath() + "launcher"; }

    // Starts the launcher with the arguments and environment changes given, through a
    // program that runs it when given (setpriv, say); message boxes are answered with OK
    // and logged.
    std::unique_ptr<QProcess> start(const QStringList& arguments = {},
                                    const QProcessEnvironment& changes = {},
                                    const QStringList& through = {}) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", folders.runtimePath());
        environment.insert("LAUNCHER_MESSAGEBOX_ANSWERS", "1");
        environment.insert("LAUNCHER_MESSAGEBOX_LOG", logPath);
        environment.insert(changes);
        process->setProcessEnvironment(environment);
        if (through.isEmpty())
            process->start(program(), arguments);
        else
            process->start(through.front(), through.mid(1) + QStringList{program()} + arguments);
        process->waitForStarted();
        return process;
    }
    QString messages() const { return QString::fromUtf8(LauncherTestFolders::readFile(logPath)); }

    // A snapshot of "data": file names and contents.
    QStringList dataSnapshot() const {
        QStringList snapshot;
        for (const QString& name : QDir(folders.dataPath()).entryList(QDir::Files))
            snapshot << name + "=" +
                            LauncherTestFolders::readFile(folders.dataPath() + name).toHex();
        return snapshot;
    }
};

// A socket at path that takes connections (into its backlog) and never answers them.
int ListeningSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    if (bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(server, 8) != 0) {
        close(server);
        return -1;
    }
    return server;
}

// The launcher is running once it has set up its handler for SIGTERM, the last step before
// its window shows.
bool catchesSigterm(qint64 pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

bool waitUntilRunning(const QProcess& process) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        if (process.state() != QProcess::Running)
            return false;
        if (catchesSigterm(process.processId()))
            return true;
        QThread::msleep(20);
    }
    return false;
}

TEST(LauncherProcess, ASecondInstanceIsRefusedAndACrashLeavesNoLockBehind) {
    LauncherProgram launcher;
    auto first = launcher.start();
    ASSERT_TRUE(waitUntilRunning(*first));
    const QStringList dataBefore = launcher.dataSnapshot();

    auto second = launcher.start();
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(launcher.messages(), "提示：|16|程序已在运行！\n");
    EXPECT_EQ(launcher.dataSnapshot(), dataBefore);
    EXPECT_EQ(first->state(), QProcess::Running);

    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    first->waitForFinished();
    auto third = launcher.start();
    EXPECT_TRUE(waitUntilRunning(*third));
    third->kill();
    third->waitForFinished();
}

// "--toggle" starts a launcher when none runs; with one running it only asks that one to
// toggle its window and ends at once, while a plain second start is still refused.
TEST(LauncherProcess, DashToggleStartsALauncherOnlyWhenNoneRuns) {
    LauncherProgram launcher;
    auto first = launcher.start({"--toggle"});
    ASSERT_TRUE(waitUntilRunning(*first));

    auto toggle = launcher.start({"--toggle"});
    ASSERT_TRUE(toggle->waitForFinished(15000));
    EXPECT_EQ(toggle->exitCode(), 0);
    EXPECT_EQ(launcher.messages(), "");
    auto plain = launcher.start();
    ASSERT_TRUE(plain->waitForFinished(15000));
    EXPECT_EQ(launcher.messages(), "提示：|16|程序已在运行！\n");
    EXPECT_EQ(first->state(), QProcess::Running);

    first->kill();
    first->waitForFinished();
}

// Without any lock to be had, the launcher says so, naming each folder it tried and what is
// wrong with it, and ends, rather than pass for a second copy: the runtime folder's name is
// taken by a file, the private folder's by a folder of another user (a file, where the
// tests cannot give a folder away), the cache folder's by a link.
TEST(LauncherProcess, NoLockAtAllIsSaidWithTheFoldersAndEndsTheLauncher) {
    LauncherProgram launcher;
    const QString temporary = launcher.folders.root.path() + "/temporary/";
    const QString uid = QString::number(getuid());
    const QString privateFolder = temporary + "pondrel-" + uid;
    const QString cacheFolder = temporary + "cache/pondrel-" + uid;
    QDir().mkpath(temporary + "cache");
    LauncherTestFolders::writeFile(temporary + "runtime", "");
    const bool root = getuid() == 0;
    if (root) {
        QDir().mkpath(privateFolder);
        ASSERT_EQ(chown(privateFolder.toLocal8Bit().constData(), test_support::kOtherUid,
                        test_support::kOtherUid),
                  0);
    } else {
        LauncherTestFolders::writeFile(privateFolder, "");
    }
    ASSERT_TRUE(QFile::link(temporary, cacheFolder));
    QProcessEnvironment changes;
    changes.insert("XDG_RUNTIME_DIR", temporary + "runtime");
    changes.insert("TMPDIR", temporary);
    changes.insert("XDG_CACHE_HOME", temporary + "cache");
    const QStringList dataBefore = launcher.dataSnapshot();

    auto process = launcher.start({}, changes);

    ASSERT_TRUE(process->waitForFinished(15000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(launcher.messages(),
              "错误：|16|无法创建运行锁，请检查临时目录权限。\n" + temporary +
                  "runtime：不是文件夹\n" + privateFolder +
                  (root ? "：属于用户 nobody（uid 65534）\n" : "：不是文件夹\n") + cacheFolder +
                  "：是符号链接\n");
    EXPECT_EQ(launcher.dataSnapshot(), dataBefore);
}

// Folders that another user shares or owns, as that user leaves them: a runtime folder open
// to everyone where the other user holds the lock's name and listens on the socket's, and
// the private folder's name taken first. The launcher neither takes them for a running
// launcher nor hands them its search: it starts with its lock under its cache folder.
TEST(LauncherProcess, AnotherUsersFoldersNeitherStopTheLauncherNorHearItsSearch) {
    if (getuid() != 0)
        GTEST_SKIP() << "Skipped: acting as a second user (uid 65534) needs root.";
    LauncherProgram launcher;
    const test_support::SharedFolder shared;
    const std::string runtime = shared.path + "runtime";
    QDir().mkpath(QString::fromStdString(runtime));
    ASSERT_EQ(chmod(runtime.c_str(), 01777), 0);
    const std::string privateFolder = shared.path + "pondrel-0";
    test_support::OtherUserProcess takesThePrivateFolder(
        [&](int) { mkdir(privateFolder.c_str(), 0777); });
    test_support::LockAndSocketOfOtherUser waits(runtime, "Pondrel_Zentra");
    ASSERT_TRUE(takesThePrivateFolder.started() && waits.started());
    const QString cache = launcher.folders.root.path() + "/cache";
    QProcessEnvironment changes;
    changes.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
    changes.insert("TMPDIR", QString::fromStdString(shared.path));
    changes.insert("XDG_CACHE_HOME", cache);

    auto process = launcher.start({"--search", "secret"}, changes);

    EXPECT_TRUE(waitUntilRunning(*process));
    EXPECT_TRUE(QFile::exists(cache + "/pondrel-0/Pondrel_Zentra.lock"));
    EXPECT_EQ(waits.Heard(), "");
    EXPECT_EQ(launcher.messages(), "");
    process->kill();
    process->waitForFinished();
}

// A launcher runs but does not hear requests: it holds the lock without a socket (it is still
// starting, or its socket could not be made), or its socket takes the connection and never
// answers. "--toggle" and "--search" say so and end with 1, without starting a second
// launcher that would only say "程序已在运行！".
TEST(LauncherProcess, ARequestThatIsNotDeliveredIsSaidAndEndsWithOne) {
    LauncherProgram launcher;
    // This process holds the lock as a running launcher would.
    ASSERT_EQ(platform::AcquireInstanceLock(kWindowClassName).state,
              platform::InstanceLock::kTaken);
    const std::string socketPath =
        launcher.folders.runtimePath().toStdString() + "/" + kWindowClassName + ".socket";
    struct Case {
        const char* name;
        QStringList arguments;
        bool silentSocket;
        const char* reason;
    };
    const Case cases[] = {
        {"no socket", {"--toggle"}, false, "it takes no requests"},
        {"socket that never answers", {"--search", "text"}, true, "it did not answer in 5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int silent = c.silentSocket ? ListeningSocket(socketPath) : -1;

        auto process = launcher.start(c.arguments);

        ASSERT_TRUE(process->waitForFinished(15000));
        EXPECT_EQ(process->exitCode(), 1);
        const QString said = QString::fromUtf8(process->readAllStandardError());
        EXPECT_TRUE(said.startsWith("launcher: the request did not reach the running launcher: " +
                                    QString(c.reason)))
            << said.toStdString();
        EXPECT_EQ(launcher.messages(), "");
        if (silent >= 0) {
            close(silent);
            unlink(socketPath.c_str());
        }
    }
}

// "--help" and "--version" print on standard output and end with 0; an unknown option
// prints the usage on standard error and ends with 2. None of them needs a window (there is
// no display to show one on), and the launcher that runs hears nothing of them.
TEST(LauncherProcess, HelpVersionAndUnknownOptionsNeedNoWindowAndAskNothing) {
    LauncherProgram launcher;
    ASSERT_EQ(platform::AcquireInstanceLock(kWindowClassName).state,
              platform::InstanceLock::kTaken);
    QObject owner;
    std::vector<std::string> heard;
    ASSERT_TRUE(platform::ListenForInstanceRequests(kWindowClassName, &owner,
                                                    [&heard](const std::string& request) {
                                                        heard.push_back(request);
                                                        return std::string();
                                                    }));
    QProcessEnvironment noDisplay;
    noDisplay.insert("QT_QPA_PLATFORM", "xcb");
    noDisplay.insert("DISPLAY", "");
    noDisplay.insert("WAYLAND_DISPLAY", "");
    const QByteArray usage = QByteArray::fromStdString(LauncherUsage());
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray out, err;
    };
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h", "--bogus"}, 0, usage, ""},
        {{"--toggle", "--help"}, 0, usage, ""},
        {{"--version"}, 0, "Olvadi II 1.0.0.3\n", ""},
        {{"--bogus", "--help"}, 2, "", "launcher: unknown option --bogus\n" + usage},
        {{"-platform", "offscreen"}, 2, "", "launcher: unknown option -platform\n" + usage},
        {{"--search"}, 2, "", "launcher: --search needs a text\n" + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());

        auto process = launcher.start(c.arguments, noDisplay);

        // This thread handles its events meanwhile, so that it would hear a request.
        ASSERT_TRUE(waitFor([&] { return process->state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), c.exitCode);
        EXPECT_EQ(process->readAllStandardOutput(), c.out);
        EXPECT_EQ(process->readAllStandardError(), c.err);
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(launcher.messages(), "");
}

TEST(LauncherProcess, SigtermEndsTheLauncherThroughTheSave) {
    LauncherProgram launcher;
    LauncherTestFolders::writeFile(launcher.folders.settingsPath(),
                                   settingsWithSize(700, 400) + "Extra=gone after a save\r\n");
    auto process = launcher.start();
    ASSERT_TRUE(waitUntilRunning(*process));

    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);

    ASSERT_TRUE(process->waitForFinished(15000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(LauncherTestFolders::readFile(launcher.folders.settingsPath()),
              settingsWithSize(700, 400));
    EXPECT_EQ(launcher.messages(), "");
}

// What only a later action needs stays out of the start: the web panel's transfer library
// and browser engine, the shortcut reader, the network module, the image format modules.
TEST(LauncherProcess, AStartedLauncherHoldsNoModuleThatALaterActionNeeds) {
    LauncherProgram launcher;
    auto process = launcher.start();
    ASSERT_TRUE(waitUntilRunning(*process));
    // Two requests that pass through its event loop: hidden and shown again, the window has
    // been painted.
    for (int toggle = 0; toggle < 2; ++toggle)
        ASSERT_EQ(platform::SendInstanceRequest(kWindowClassName, kToggleRequest).delivery,
                  platform::RequestDelivery::kDone);
    QFile maps(QString("/proc/%1/maps").arg(process->processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* module :
         {"libcurl", "liblnk", "libQt6Network", "/imageformats/", "libQt6Svg", "libQt6WebEngine"})
        EXPECT_FALSE(mapped.contains(module)) << module;
    process->kill();
    process->waitForFinished();
}

// A data file that its user may not read: the launcher, run as a user that permissions bind,
// names the file at the load, and its save on the way out writes the settings alone.
TEST(LauncherProcess, AFileWithoutPermissionIsReportedAndTheStoreFilesAreKept) {
    LauncherProgram launcher;
    launcher.logPath = launcher.folders.runtimePath() + "/messages.log";
    LauncherTestFolders::writeFile(launcher.folders.settingsPath(), settingsWithSize(700, 400));
    const QByteArray categories = "[data1]\r\ncount=2\r\n[data2]\r\nname1=A\r\nname2=B\r\n";
    const QByteArray items = "[data1]\r\ncount=1\r\n[data2]\r\nname1=x\r\npath1=/bin/true\r\n";
    LauncherTestFolders::writeFile(launcher.folders.dataPath() + "count.data", categories);
    LauncherTestFolders::writeFile(launcher.folders.dataPath() + "data1.data", items);
    LauncherTestFolders::writeFile(launcher.folders.dataPath() + "data2.data", items);
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::ExeOther;
    for (const QString& folder : {launcher.folders.root.path(), launcher.folders.programPath()})
        QFile::setPermissions(folder, everyone);
    for (const QString& folder : {launcher.folders.dataPath(), launcher.folders.runtimePath()})
        QFile::setPermissions(folder, everyone | QFileDevice::WriteOther);
    const QString unreadable = launcher.folders.dataPath() + "data2.data";
    QFile::setPermissions(unreadable, {});
    const QStringList before = launcher.dataSnapshot();

    auto process =
        launcher.start({}, {}, {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    ASSERT_TRUE(waitUntilRunning(*process)) << process->readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    ASSERT_TRUE(process->waitForFinished(15000));

    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(launcher.messages(),
              QString("错误：|16|") +
                  QString::fromStdString(UnreadableFilesText({unreadable.toStdString()})) + "\n");
    QStringList after = launcher.dataSnapshot();
    EXPECT_EQ(
        after.filter("count.data=") + after.filter("data1.data=") + after.filter("data2.data="),
        before.filter("count.data=") + before.filter("data1.data=") + before.filter("data2.data="));
    EXPECT_EQ(std::filesystem::status(unreadable.toStdString()).permissions(),
              std::filesystem::perms::none);
}

// A program folder without "data" or the marker is an installed launcher's: its data go to
// the user's own folder, and a user folder that cannot be used is named with its reason
// while nothing is written anywhere else.
TEST(LauncherProcess, AnInstalledLauncherKeepsItsDataInTheUsersFolder) {
    LauncherProgram launcher;
    QDir(launcher.folders.dataPath()).removeRecursively();
    const QString xdg = launcher.folders.root.path() + "/xdg";
    const QString userFolder = xdg + "/" + kAppId;
    QProcessEnvironment changes;
    changes.insert("XDG_DATA_HOME", xdg);
    QDir().mkpath(xdg);
    LauncherTestFolders::writeFile(userFolder, "a file where the folder should be");

    auto refused = launcher.start({}, changes);
    ASSERT_TRUE(refused->waitForFinished(15000));
    EXPECT_EQ(refused->exitCode(), 0);
    EXPECT_EQ(launcher.messages(),
              QString::fromStdString(
                  "错误：|16|" + DataFolderFaultText({userFolder.toStdString(), ENOTDIR}) + "\n"));
    EXPECT_FALSE(QDir(launcher.folders.dataPath()).exists());

    QFile::remove(userFolder);
    QFile::remove(launcher.logPath);
    auto process = launcher.start({}, changes);
    ASSERT_TRUE(waitUntilRunning(*process));
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    ASSERT_TRUE(process->waitForFinished(15000));
    EXPECT_EQ(launcher.messages(), "");
    EXPECT_TRUE(QFile::exists(userFolder + "/data/set.data"));
    EXPECT_EQ(QFile::permissions(userFolder), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                  QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_FALSE(QDir(launcher.folders.dataPath()).exists());
}

TEST(LauncherProcess, AForeignSettingsFileEndsTheStartWithItsMessage) {
    LauncherProgram launcher;
    const QByteArray foreign = "[data]\r\nAuthor=SomebodyElse\r\nWidth=700\r\n";
    LauncherTestFolders::writeFile(launcher.folders.settingsPath(), foreign);

    auto process = launcher.start();

    ASSERT_TRUE(process->waitForFinished(15000));
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(launcher.messages(),
              "文件错误：|16|" + launcher.folders.settingsPath() +
                  " 文件读取出错，可能因为该文件已经被修改或者损坏，请尝试删除该文件。\n");
    EXPECT_EQ(LauncherTestFolders::readFile(launcher.folders.settingsPath()), foreign);
}

}  // namespace

TEST(LauncherProcess, ARestartedLauncherWaitsForTheOneThatRestartsIt) {
    LauncherProgram launcher;
    auto old = launcher.start();
    ASSERT_TRUE(waitUntilRunning(*old));
    // A restore starts its successor with the program folder and then takes its time to end.
    auto successor = launcher.start({launcher.folders.programPath()});
    QThread::msleep(1500);
    EXPECT_EQ(successor->state(), QProcess::Running);
    ::kill(static_cast<pid_t>(old->processId()), SIGTERM);
    ASSERT_TRUE(old->waitForFinished(10000));
    EXPECT_TRUE(waitUntilRunning(*successor));
    EXPECT_EQ(launcher.messages(), "");
    ::kill(static_cast<pid_t>(successor->processId()), SIGTERM);
    EXPECT_TRUE(successor->waitForFinished(10000));
}
