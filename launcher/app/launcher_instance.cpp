/*
 * Keeps one launcher per user. CheckLauncherInstance polls the lock named kWindowClassName every
 * 20 ms until it is taken or a deadline passes. IsRestartCommandLine recognises the command line
 * that StartSuccessor builds, which passes the program folder as the only argument and working
 * directory. InstanceRequests listens under that same name, with the window as its parent, and
 * turns each text request into a signal or a reason for refusing it. An empty answer means the
 * request was done.
 */
#include "launcher/app/launcher_instance.h"

#include "launcher/core/app_state.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/single_instance.h"

#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>

void CheckLauncherInstance(bool restarted) {
    // Without a restart the deadline is now, so a lock held by another process fails after one
    // try; after a restart the lock is tried about 500 times (10000 ms / 20 ms).
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(restarted ? kRestartLockWaitMs : 0);
    for (;;) {
        const platform::InstanceLockResult lock = platform::AcquireInstanceLock(kWindowClassName);
        switch (lock.state) {
            case platform::InstanceLock::kTaken:
                return;
            case platform::InstanceLock::kHeldByOther:
                break;
            case platform::InstanceLock::kUnavailable:
                platform::ShowMessageBox("无法创建运行锁，请检查临时目录权限。\n" + lock.reason,
                                         platform::kMbIconError, "错误：");
                std::_Exit(0);  // at once, as below
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            platform::ShowMessageBox("程序已在运行！", platform::kMbIconError, "提示：");
            std::_Exit(0);  // at once: no handler of this process runs, nothing is saved
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool IsRestartCommandLine(int argc, char** argv) {
    return argc == 2 && argv[1] == ProgramFolderOfExecutable();
}

platform::OsResult StartSuccessor(const AppState& state) {
    // The path is the folder and the exe name joined with no separator added.
    return platform::StartDetached(state.ProgramFolder + state.ExeName, {state.ProgramFolder},
                                   state.ProgramFolder);
}

InstanceRequests::InstanceRequests(QWidget* window, std::function<bool()> storeLoaded)
    : QObject(window), window_(window), storeLoaded_(std::move(storeLoaded)) {
    platform::ListenForInstanceRequests(
        kWindowClassName, this, [this](const std::string& request) { return answer(request); });
}

// A disabled window (another launcher window is open) takes no request, as it takes no
// tray click or hotkey; a search before the load is kept until the store has loaded.
std::string InstanceRequests::answer(const std::string& request) {
    const char* kBusy = "its window is disabled while another of its windows is open";
    if (request == kToggleRequest) {
        if (!window_->isEnabled())
            return kBusy;
        // The empty string returned below is the answer for a request that was carried out.
        emit toggleRequested();
        return {};
    }
    if (request.starts_with(kSearchRequest)) {
        // Before the load the search is passed on even while the window is disabled;
        // MainWindow::SearchFor keeps it as pendingSearch_ until the store has loaded.
        if (storeLoaded_() && !window_->isEnabled())
            return kBusy;
        // Only the text after the prefix is sent on: "search abc" gives "abc".
        emit searchRequested(request.substr(std::string_view(kSearchRequest).size()));
        return {};
    }
    return "unknown request";
}
