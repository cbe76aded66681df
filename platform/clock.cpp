#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace platform {
namespace {

ClockForTesting& testClock() {
    static ClockForTesting clock;
    return clock;
}

}  // namespace

std::uint32_t TickCount() {
    if (testClock().tickCount)
        return testClock().tickCount();
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return static_cast<std::uint32_t>(started.elapsed());
}

void ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitProcessingEvents(int milliseconds) {
    if (testClock().wait) {
        testClock().wait(milliseconds);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

void SetClockForTesting(ClockForTesting clock) {
    testClock() = std::move(clock);
}

}  // namespace platform
