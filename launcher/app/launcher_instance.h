#pragma once
// One launcher per user: the single-instance check at start-up and the requests that other
// launcher processes of the user send to the one that runs ("--toggle", "--search TEXT").

#include "platform/os_result.h"

#include <QObject>

#include <functional>
#include <string>

class QWidget;

struct AppState;

// The name that keeps one launcher per user: of its lock and of its request socket.
inline constexpr const char* kWindowClassName = "Pondrel_Zentra";

// The request that shows or hides the running launcher's window.
inline constexpr const char* kToggleRequest = "toggle";
// The request of "launcher --search TEXT": this text, then the text to search for.
inline constexpr const char* kSearchRequest = "search ";

// Refuses a second launcher: shows "程序已在运行！" and ends this process with exit code 0
// when another launcher of this user runs; ends it the same way, after saying so, when no
// single-instance lock can be made at all. A restarted launcher first waits up to
// kRestartLockWaitMs for the lock.
void CheckLauncherInstance(bool restarted);
inline constexpr int kRestartLockWaitMs = 10000;

// Whether the command line is the one a restoring launcher starts its successor with: the
// program folder as the only argument.
bool IsRestartCommandLine(int argc, char** argv);

// Starts the launcher anew, detached, with the restart command line: the restart that
// follows a restore. A failure names the program and the reason.
platform::OsResult StartSuccessor(const AppState& state);

// The requests of other launcher processes for window, received while this object lives,
// each answered as done or refused with the reason. A disabled window (another launcher
// window is open) takes none; a search before the store has loaded is taken. Without the
// request socket none arrive ("--toggle" then finds no launcher); everything else works.
class InstanceRequests : public QObject {
    Q_OBJECT
public:
    InstanceRequests(QWidget* window, std::function<bool()> storeLoaded);

signals:
    void toggleRequested();
    void searchRequested(const std::string& text);

private:
    std::string answer(const std::string& request);

    QWidget* window_;
    std::function<bool()> storeLoaded_;
};
