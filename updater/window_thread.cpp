/*
 * Runs work on the application's thread, directly or by posting and blocking until done, and
 * builds message boxes and quitting on that.
 */
#include "updater/window_thread.h"

#include "platform/message_box.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

void RunOnWindowThread(const std::function<void()>& work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    // Capturing work by reference holds only because the blocking connection waits until the
    // lambda has run.
    QMetaObject::invokeMethod(
        app, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

int ShowUpdaterMessage(const std::string& text, int flags, const std::string& title) {
    int answer = 0;
    RunOnWindowThread([&] { answer = platform::ShowMessageBox(text, flags, title); });
    return answer;
}

void QuitUpdater() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}
