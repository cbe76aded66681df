/*
 * Starts a headless KDE Wayland desktop for a test and reruns the current test inside it. The
 * constructor checks that each program is installed, writes a private home, runtime folder and
 * environment (writeFolders), then starts KWin, the portal's KDE backend, the portal and on
 * request the tray watcher one after another through startOwner. Each program starts only once the
 * one before it owns its bus name, and the first failure sets problem_ and ends the constructor.
 * Started processes stay in programs_, and the destructor ends them in reverse order.
 * ExpectPassesOnKWinDesktop runs this test program again in the desktop's environment, and
 * PressKWinKeys drives the compositor's fake input through a helper program.
 */
#include "support/kwin_desktop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Applies to each program separately: a desktop of four programs may take up to two minutes before
// it gives up.
constexpr int kStartTimeoutMs = 30000;
// Only a socket name; writeFolders joins it to the runtime folder to form WAYLAND_DISPLAY.
const QString kWaylandSocket = "wayland-test";

// The program that the bus would start for a service: the Exec line of its service file.
QString serviceProgram(const QString& service) {
    // A missing service file yields an empty path, which the constructor reports as the program
    // not being installed.
    QFile file("/usr/share/dbus-1/services/" + service + ".service");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first Exec= line wins, and everything after "Exec=" is returned, trimmed:
    // "Exec=/usr/libexec/xdg-desktop-portal" gives "/usr/libexec/xdg-desktop-portal".
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromLocal8Bit(line.mid(5).trimmed());
    return {};
}

bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    // True only when the file opened and every byte of the UTF-8 text was written, so a short
    // write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

}  // namespace

KWinDesktop::KWinDesktop(Tray tray) {
    const QString kwin = QStandardPaths::findExecutable("kwin_wayland");
    const QString portal = serviceProgram("org.freedesktop.portal.Desktop");
    const QString backend = serviceProgram("org.freedesktop.impl.portal.desktop.kde");
    const QString watcher = QStandardPaths::findExecutable("status-notifier-watcher");
    // "-" marks the watcher as not wanted: it passes the check below without being looked up.
    const std::pair<QString, const char*> programs[] = {
        {kwin, "kwin_wayland (package kwin-wayland)"},
        {portal, "xdg-desktop-portal"},
        {backend, "xdg-desktop-portal-kde"},
        {tray == Tray::Watcher ? watcher : "-", "status-notifier-watcher"}};
    // The first program that is missing or not executable ends the constructor with a problem
    // naming it, before any folder is written or program started.
    for (const auto& [path, name] : programs)
        if (path.isEmpty() || (path != "-" && !QFileInfo(path).isExecutable())) {
            problem_ =
                QString("%1 is not installed (scripts/install-deps.sh installs it)").arg(name);
            return;
        }
    // An empty address means the private bus daemon did not start, and every later step needs it.
    if (bus_.address().isEmpty()) {
        problem_ = "dbus-daemon did not start";
        return;
    }
    if (!writeFolders())
        return;
    // The installed compositor may carry file capabilities, which a container can refuse
    // to run ("Operation not permitted"); a plain copy runs. Its name must stay
    // kwin_wayland: KWin's own platform plugin loads only in a program of that name.
    const QString kwinCopy = folder_.filePath("kwin_wayland");
    // The compositor gets the desktop's environment without the Wayland platform setting that
    // every other program of the desktop receives.
    QProcessEnvironment compositor = environment_;
    compositor.remove("QT_QPA_PLATFORM");
    // KWin must own org.kde.kglobalaccel before the backend starts, since the backend binds
    // shortcuts through that daemon.
    if (!QFile::copy(kwin, kwinCopy) ||
        !startOwner("KWin", kwinCopy,
                    {"--virtual", "--socket", kWaylandSocket, "--width", "1024", "--height", "768"},
                    "org.kde.kglobalaccel", compositor))
        return;
    // The backend, a Qt 5 program, needs Qt 5's Wayland plugin. It opens the desktop's
    // shortcut settings after each binding: with no program to be found, it opens nothing.
    QProcessEnvironment backendEnvironment = environment_;
    // Points at the empty folder made in writeFolders.
    backendEnvironment.insert("PATH", folder_.filePath("no-programs"));
    // The backend is started first, so its name is already on the bus when the portal starts.
    if (!startOwner("the portal's KDE backend", backend, {},
                    "org.freedesktop.impl.portal.desktop.kde", backendEnvironment) ||
        !startOwner("the desktop portal", portal, {}, "org.freedesktop.portal.Desktop",
                    environment_))
        return;
    // A watcher that fails also sets problem_, so the test is skipped as for any other program.
    if (tray == Tray::Watcher)
        startOwner("the tray watcher", watcher, {}, "org.kde.StatusNotifierWatcher", environment_);
}

// Reverse start order ends the watcher and the portals before KWin. Each program gets three
// seconds after terminate, then a kill and up to three more seconds.
KWinDesktop::~KWinDesktop() {
    for (auto program = programs_.rbegin(); program != programs_.rend(); ++program) {
        (*program)->terminate();
        if (!(*program)->waitForFinished(3000)) {
            (*program)->kill();
            (*program)->waitForFinished(3000);
        }
    }
}

// A home, runtime and settings folders of the desktop's own, and the desktop entry that
// lets the key program use the compositor's fake input.
bool KWinDesktop::writeFolders() {
    // Every folder lies inside folder_ and is removed together with it.
    const QString home = folder_.filePath("home");
    const QString runtime = folder_.filePath("runtime");
    for (const QString& path :
         {home + "/.config", home + "/.cache", runtime, home + "/.local/share/applications",
          folder_.filePath("no-programs")})
        QDir().mkpath(path);
    // The runtime folder is made owner-only (0700), as the XDG base directory specification
    // requires.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Starts from the test's environment; dropping these variables keeps the desktop's programs
    // away from any X display or session manager outside this desktop.
    environment_ = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "XAUTHORITY", "SESSION_MANAGER"})
        environment_.remove(name);
    environment_.insert("HOME", home);
    environment_.insert("XDG_CONFIG_HOME", home + "/.config");
    environment_.insert("XDG_CACHE_HOME", home + "/.cache");
    environment_.insert("XDG_DATA_HOME", home + "/.local/share");
    environment_.insert("XDG_RUNTIME_DIR", runtime);
    environment_.insert("XDG_CURRENT_DESKTOP", "KDE");
    environment_.insert("XDG_SESSION_TYPE", "wayland");
    // A full path, so that a test may point XDG_RUNTIME_DIR elsewhere and still reach it.
    environment_.insert("WAYLAND_DISPLAY", runtime + "/" + kWaylandSocket);
    environment_.insert("QT_QPA_PLATFORM", "wayland");
    environment_.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    const QString entry = QString(
                              "[Desktop Entry]\nType=Application\nName=wayland_keys\n"
                              "NoDisplay=true\nExec=%1\n"
                              "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")
                              .arg(QFileInfo(WAYLAND_KEYS).canonicalFilePath());
    // This write is the only step here that is checked; when it fails, problem_ is set and the
    // constructor stops.
    if (!writeFile(home + "/.local/share/applications/wayland_keys.desktop", entry)) {
        problem_ = "cannot write the desktop's folders in " + folder_.path();
        return false;
    }
    return true;
}

bool KWinDesktop::startOwner(const QString& name, const QString& program,
                             const QStringList& arguments, const QString& busName,
                             const QProcessEnvironment& environment) {
    // The process enters programs_ even when it fails to start, so the destructor still ends it.
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    // Output and errors go together into NAME.log, where logTail reads them back.
    process->setStandardOutputFile(folder_.filePath(name + ".log"));
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, arguments);
    QProcess* started = programs_.emplace_back(std::move(process)).get();
    // The connection name includes the desktop's folder, so two desktops never share one named
    // connection.
    const QString connection = "desktop " + folder_.path();
    QDBusConnection bus =
        QDBusConnection::connectToBus(environment_.value("DBUS_SESSION_BUS_ADDRESS"), connection);
    QElapsedTimer timer;
    timer.start();
    bool owned = false;
    // The loop ends when the name is owned, when the program has exited, or after 30 seconds,
    // polling every 20 ms. A compositor that exits at once therefore fails in well under a second.
    while (!owned && started->state() != QProcess::NotRunning &&
           timer.elapsed() < kStartTimeoutMs) {
        owned = bus.interface()->isServiceRegistered(busName);
        if (!owned)
            QThread::msleep(20);
    }
    // Dropping the named connection lets the next startOwner open one under the same name.
    QDBusConnection::disconnectFromBus(connection);
    if (!owned)
        problem_ = QString("%1 (%2) did not start here: %3").arg(name, program, logTail(name));
    return owned;
}

QString KWinDesktop::logTail(const QString& name) const {
    QFile log(folder_.filePath(name + ".log"));
    const QByteArray text = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    // Only the last 1500 bytes are kept, enough for the closing errors without flooding the test
    // output.
    return QString::fromLocal8Bit(text.right(1500)).trimmed();
}

void ExpectPassesOnKWinDesktop(KWinDesktop::Tray tray) {
    // The desktop lives until this function returns, so it runs for the whole rerun and its
    // destructor ends it afterwards.
    KWinDesktop desktop(tray);
    if (!desktop.problem().isEmpty())
        GTEST_SKIP() << "no KDE Wayland desktop: " << desktop.problem().toStdString();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess run;
    run.setProcessEnvironment(desktop.environment());
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The same executable runs only this test, as "--gtest_filter=Suite.Name". Because the
    // environment sets QT_QPA_PLATFORM to wayland, OnKWinDesktop is true in the rerun.
    run.start(QCoreApplication::applicationFilePath(),
              {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    // On a timeout the ASSERT returns from this function, and the desktop is still torn down by
    // its destructor.
    ASSERT_TRUE(run.waitForFinished(90000)) << "the run on the desktop did not end";
    const QString output = QString::fromUtf8(run.readAll());
    // A failing rerun fails this test and shows the rerun's whole output.
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    // The figures a run prints, for the log.
    for (const QString& line : output.split('\n'))
        if (line.startsWith("figure: "))
            std::printf("%s\n", qPrintable(line));
}

void PressKWinKeys(const QString& keys) {
    QProcess press;
    press.setProcessChannelMode(QProcess::MergedChannels);
    // The helper inherits this process's environment, so this call works from the rerun, whose
    // WAYLAND_DISPLAY names the desktop.
    press.start(WAYLAND_KEYS, {keys});
    ASSERT_TRUE(press.waitForFinished(10000)) << keys.toStdString();
    ASSERT_EQ(press.exitCode(), 0) << press.readAll().toStdString();
}
