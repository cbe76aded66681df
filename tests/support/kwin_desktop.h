#pragma once
// A KDE Plasma desktop on Wayland without a screen, for the tests that only a real desktop
// answers: a private session bus; the compositor KWin, headless ("--virtual"), which also
// serves the global-shortcut daemon kglobalaccel; the desktop portal with its KDE backend,
// which binds global shortcuts through kglobalaccel; on request a tray watcher
// (StatusNotifierWatcher). Everything reads and writes the test's own folders.
//
// The test runs itself again on the desktop, on Qt's Wayland platform:
//
//   TEST(Suite, Name) {
//       if (!OnKWinDesktop()) {
//           ExpectPassesOnKWinDesktop(KWinDesktop::Tray::None);
//           return;
//       }
//       ... the test as a Wayland client of the desktop ...
//   }
//
// Where the desktop's programs are not installed, or cannot start on the machine, the test
// is skipped with the reason and the programs' own words.

#include "support/test_session_bus.h"

#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class KWinDesktop {
public:
    enum class Tray { None, Watcher };

    explicit KWinDesktop(Tray tray);
    ~KWinDesktop();

    // Empty once the desktop runs; otherwise why it does not.
    QString problem() const { return problem_; }

    // The environment of a program on this desktop.
    QProcessEnvironment environment() const { return environment_; }

private:
    bool writeFolders();
    // Starts a program of the desktop and waits until it owns its name on the bus.
    bool startOwner(const QString& name, const QString& program, const QStringList& arguments,
                    const QString& busName, const QProcessEnvironment& environment);
    QString logTail(const QString& name) const;

    QTemporaryDir folder_;
    TestSessionBus bus_;  // starts no service of the machine: the desktop's programs start here
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> programs_;  // in the order they started
    QString problem_;
};

// Whether this process is the test's run on the desktop.
inline bool OnKWinDesktop() {
    return QGuiApplication::platformName() == "wayland";
}

// Runs the current test again in a new process of this test program, on a new desktop,
// and expects it to pass there; skips it where the desktop cannot start.
void ExpectPassesOnKWinDesktop(KWinDesktop::Tray tray);

// Presses keys through the compositor's input, as "ctrl+alt+k".
void PressKWinKeys(const QString& keys);
